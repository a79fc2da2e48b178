#pragma once
// stickpuff-board: the leaderboard server, its --add-level and its workers.

#include <string>
#include <vector>

namespace stickpuff::board {

// The program, after its name. Returns an exit status.
int BoardMain(const std::vector<std::string>& args);

}  // namespace stickpuff::board
