#pragma once
// Whether the game can put a question to the player on a terminal.

namespace stickpuff::platform {

// True when standard input is a terminal, so that a line read from it is the
// player's answer (not a pipe's, nor a script's). Windows' game is a windowed
// program with no console of its own: false there unless one is attached.
bool StandardInputIsTerminal();

}  // namespace stickpuff::platform
