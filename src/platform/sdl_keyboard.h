#pragma once
// The keyboard as the input component reads it: held keys by Windows
// virtual-key code. Letters follow the current layout (the key that types
// them); keypad digits are the physical keys whatever Num Lock says; the keypad
// Enter key counts as Return. Once bound to the player's settings, a virtual
// key of the component's table that stands for a held action (walking,
// jumping, farting) is down while any key the settings give that action is.

#include <SDL.h>

#include <array>
#include <cstdint>

#include "engine/dx_input.h"
#include "settings/bindings.h"

namespace stickpuff::platform {

class TSDLKeyboard final : public engine::IKeyboardSource {
 public:
  bool KeyDown(uint32_t virtual_key) override;

  // `table` is the input component's: which virtual keys set which state.
  void Bind(const settings::TBindings& bindings, const engine::TKeyAssigns& table);

 private:
  bool VirtualKeyDown(uint32_t virtual_key) const;

  settings::TBindings bindings_;
  std::array<int, 256> action_of_key_{};  // 1 + the held action's index, 0 for none
};

// The virtual-key code of a key event, 0 when the key has none the game knows.
uint16_t VirtualKeyOf(const SDL_Keysym& key);

}  // namespace stickpuff::platform
