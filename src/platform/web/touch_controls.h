#pragma once
// The page's touch controls as keys. Each control stands for the key a player
// would press for it (walk left and right: the arrows; jump: Space; fart:
// Return), and the keyboard the game reads holds a key while either that key
// or its control is held, so the input component takes a finger as it takes
// the key, once per tick, by the same rules.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/dx_input.h"

namespace stickpuff::platform::web {

class TTouchControls {
 public:
  // Holds or lets go of the control named "left", "right", "jump" or "fart";
  // false (and nothing held) for any other name.
  bool Hold(std::string_view control, bool held);
  // Whether a held control stands for this Windows virtual-key code.
  bool HoldsKey(uint32_t virtual_key) const;

 private:
  std::array<bool, 4> held_{};
};

// A keyboard that adds the held touch controls to another keyboard's keys.
class TKeyboardWithTouch final : public engine::IKeyboardSource {
 public:
  TKeyboardWithTouch(engine::IKeyboardSource& keys, const TTouchControls& touch)
      : keys_(keys), touch_(touch) {}
  bool KeyDown(uint32_t virtual_key) override {
    return keys_.KeyDown(virtual_key) || touch_.HoldsKey(virtual_key);
  }

 private:
  engine::IKeyboardSource& keys_;
  const TTouchControls& touch_;
};

}  // namespace stickpuff::platform::web
