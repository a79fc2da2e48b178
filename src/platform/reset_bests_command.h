#pragma once
// `stickpuff --reset-bests [--yes]` on the desktop: the player's bests in
// this platform's data folder, cleared after asking on the terminal.

namespace stickpuff::platform {

// Returns the exit status. Called before SDL_Init (Windows' data folder is
// found through SDL, which needs no initialisation for it).
int ResetBestsFromCommandLine(bool confirmed);

}  // namespace stickpuff::platform
