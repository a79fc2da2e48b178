#pragma once
// The soak's random input script (see soak_script.cpp for its stretches): the
// same frames and seed give the same script on every machine, the generator
// being our own and the game that steers it deterministic.

#include <cstdint>
#include <string>

namespace stickpuff::replay {

// A script of exactly `frames` frames for stickpuff-replay, its first line a
// comment. Plays a game of its own to steer, which resets the game's shared
// state: call it before any other game starts in the process.
std::string SoakScript(uint64_t frames, uint64_t seed);

}  // namespace stickpuff::replay
