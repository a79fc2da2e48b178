#pragma once
// stickpuff-board --verify-worker: the process the board's pool starts to
// check runs, one at a time, read from standard input and answered on
// standard output (board/worker_protocol.h). The game's state is one per
// process, so this is the only place the board plays the game.

#include "board/board_options.h"

namespace stickpuff::board {

// Serves until standard input ends. Returns an exit status.
int RunVerifyWorker(const TBoardOptions& options);

}  // namespace stickpuff::board
