#include "platform/key_chords.h"

namespace stickpuff::platform {
namespace {

bool ModifiersHeld(uint8_t wanted, Uint16 held) {
  return ((wanted & settings::kShift) == 0 || (held & KMOD_SHIFT) != 0) &&
         ((wanted & settings::kCtrl) == 0 || (held & KMOD_CTRL) != 0) &&
         ((wanted & settings::kAlt) == 0 || (held & KMOD_ALT) != 0);
}

// A key that types no character (an arrow, the keypad, F11) has a code made
// from its scancode; it is that key whatever the layout and Num Lock say.
bool NamedByPlace(SDL_Keycode code) {
  return (code & SDLK_SCANCODE_MASK) != 0;
}

}  // namespace

SDL_Scancode ScancodeOf(const settings::TKeyChord& key) {
  if (key.ByPlace) return static_cast<SDL_Scancode>(key.Code);
  const auto code = static_cast<SDL_Keycode>(key.Code);
  if (NamedByPlace(code)) return static_cast<SDL_Scancode>(code & ~SDLK_SCANCODE_MASK);
  return SDL_GetScancodeFromKey(code);
}

bool KeyHeld(const settings::TKeyChord& key, const Uint8* state, int count, SDL_Keymod modifiers) {
  const SDL_Scancode code = ScancodeOf(key);
  return code != SDL_SCANCODE_UNKNOWN && code < count && state[code] != 0 &&
         ModifiersHeld(key.Modifiers, static_cast<Uint16>(modifiers));
}

bool KeyPressed(const settings::TKeyChord& key, const SDL_Keysym& event) {
  if (!ModifiersHeld(key.Modifiers, event.mod)) return false;
  if (key.ByPlace) return event.scancode == key.Code;
  const auto code = static_cast<SDL_Keycode>(key.Code);
  if (NamedByPlace(code)) return event.scancode == (code & ~SDLK_SCANCODE_MASK);
  return event.sym == code;
}

}  // namespace stickpuff::platform
