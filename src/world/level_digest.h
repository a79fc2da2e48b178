#pragma once
// A level's fingerprint: what a recording names to say which level it was
// made on. Two levels with the same cells, start and finish play alike, tick
// for tick, whatever their files or names, and have the same fingerprint.

#include <string>

#include "world/level.h"

namespace stickpuff::world {

// The SHA-256 of the cells, column by column and each row top to bottom, each
// a 32-bit little-endian number, then StartX and StartY the same way,
// then, for a level with a finish, its Left, Top, Right and Bottom; 64
// lower-case hexadecimal digits.
std::string LevelDigest(const TLevel& level);

}  // namespace stickpuff::world
