#pragma once
// Keys of the settings against SDL's keyboard: whether one is held now, and
// whether a key event presses it. A key with modifiers needs them held as
// well; a key without any is taken whatever else is held, as the game always
// took its keys.

#include <SDL.h>

#include "settings/bindings.h"

namespace stickpuff::platform {

// The scancode of the key, on the layout in use for a typed key.
SDL_Scancode ScancodeOf(const settings::TKeyChord& key);

bool KeyHeld(const settings::TKeyChord& key, const Uint8* state, int count, SDL_Keymod modifiers);
bool KeyPressed(const settings::TKeyChord& key, const SDL_Keysym& event);

}  // namespace stickpuff::platform
