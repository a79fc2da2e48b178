#pragma once
// The keyboard as the input component reads it: held keys by Windows
// virtual-key code. Letters follow the current layout (the key that types
// them); keypad digits are the physical keys whatever Num Lock says; the keypad
// Enter key counts as Return.

#include <SDL.h>

#include <cstdint>

#include "engine/dx_input.h"

namespace stickpuff::platform {

class TSDLKeyboard final : public engine::IKeyboardSource {
 public:
  bool KeyDown(uint32_t virtual_key) override;
};

// The virtual-key code of a key event, 0 when the key has none the game knows.
uint16_t VirtualKeyOf(const SDL_Keysym& key);

}  // namespace stickpuff::platform
