#pragma once
// The error box the player sees: one function, so every error shows alike.

#include <SDL.h>

#include <string>

namespace stickpuff::platform {

// Shows `message` in an error box titled "stickpuff" over `parent` (null for
// none) and returns once the player has closed it. May be called before
// SDL_Init. Under a video driver that shows no windows (dummy, offscreen: the
// tests') it shows nothing: nobody would see the box, and SDL's Windows box
// faults over such a driver's window.
void ShowErrorBox(const std::string& message, SDL_Window* parent);

}  // namespace stickpuff::platform
