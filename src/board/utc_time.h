#pragma once
// The time the board stamps on claims and runs: UTC, to the second, ISO 8601,
// made by the board rather than the database so both stores write the same.

#include <string>

namespace stickpuff::board {

std::string UtcNow();

}  // namespace stickpuff::board
