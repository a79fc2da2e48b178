#pragma once
// Waiting for the next window message while the game is paused, waking no
// more often than it must: a paused game on a laptop should cost nothing.
// Each system waits in its own way (posix/, windows/).

#include <SDL.h>

#include <cstdint>

namespace stickpuff::platform {

// Returns when a message for the game's windows may be waiting, and at the
// latest after `longest_ms`; SDL_PollEvent then tells. On X11 the wait is on
// the connection to the X server, on Windows on the thread's message queue;
// elsewhere it is a short sleep.
void WaitForMessages(SDL_Window* window, uint32_t longest_ms);

}  // namespace stickpuff::platform
