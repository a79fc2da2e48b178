#pragma once
// The stick figure as the window's icon, from the picture the build drew and
// embedded (the same one the desktop menus show).

#include <SDL.h>

namespace stickpuff::platform {

// Gives `window` the game's icon. A picture that cannot be read leaves the
// system's default icon: the game plays the same without it.
void SetWindowIcon(SDL_Window* window);

}  // namespace stickpuff::platform
