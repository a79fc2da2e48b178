#pragma once
// The scale a window opens at when the player chose none: the whole number
// nearest the display's own scaling, so that a high-DPI screen shows the
// game as large as its other windows, every pixel a square block of the
// screen's, and no blur.

#include <SDL.h>

#include <cstdint>

namespace stickpuff::platform {

// The display's scaling as a whole number: its dots per inch over 96, the
// Windows display setting where the program is DPI-aware (200% gives 192),
// rounded to the nearest, halves up; 1 when SDL cannot tell.
int32_t DisplayScaling(float dots_per_inch);

// That scale for the display `window` is on, lowered until a frame of
// width × height fits the display's usable area.
int32_t DisplayScale(SDL_Window* window, int32_t width, int32_t height);

}  // namespace stickpuff::platform
