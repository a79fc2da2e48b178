#pragma once
// STICKPUFF_FULL_REDRAW=1 in the environment makes the game draw and show
// every frame whole instead of only what changed: to compare the two, and
// for a player who sees a fault on the screen to play on without it.

namespace stickpuff::app {

inline constexpr const char* FullRedrawVariable = "STICKPUFF_FULL_REDRAW";

// Whether the variable asks for it: set to anything but empty or "0".
bool FullRedrawAsked();

}  // namespace stickpuff::app
