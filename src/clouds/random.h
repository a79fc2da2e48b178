#pragma once
// The program's one pseudo-random source: a 32-bit linear congruential
// generator, seed 0 at program start and never reseeded, so every run plays
// the same sequence of fart sounds.

#include <cstdint>

namespace stickpuff::clouds {

inline uint32_t RandSeed = 0;

// A value in 0 .. range-1 (range >= 0): the high 32 bits of the 64-bit product seed × range.
inline int32_t Random(int32_t range) {
  RandSeed = RandSeed * 134775813u + 1u;
  return static_cast<int32_t>((uint64_t{RandSeed} * static_cast<uint32_t>(range)) >> 32);
}

}  // namespace stickpuff::clouds
