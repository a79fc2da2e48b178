#pragma once
// The tools' own seeded pseudo-random numbers: every build makes the same
// artwork and sounds byte for byte, and a soak seed always makes the same script.

#include <cstdint>

namespace stickpuff::tools {

// SplitMix64: tiny, fast and good enough for textures and noise.
class TRandom {
 public:
  explicit TRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [lo, hi).
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  // Uniform whole number in [0, n).
  int Below(int n) { return int(Next() % uint64_t(n)); }
  // True `percent` times in a hundred.
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  uint64_t state_;
};

// A lattice value for (x, y) under `seed`: the same inputs always give the same value in [0, 1).
inline double Hash2(int64_t x, int64_t y, uint64_t seed) {
  TRandom r(seed ^ (uint64_t(x) * 0x9E3779B185EBCA87ull) ^ (uint64_t(y) * 0xC2B2AE3D27D4EB4Full));
  return r.Unit();
}

}  // namespace stickpuff::tools
