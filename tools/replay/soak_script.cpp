// stickpuff-soak-script FRAMES [SEED]: prints a random input script of exactly
// FRAMES frames for stickpuff-replay. The same FRAMES and SEED give the same
// script on every machine: the generator is our own, not the library's, and
// the game that steers it is deterministic.
//
// The script plays in four stretches: about 60% random play, steered by the
// game itself so that the player stays on the floor; then a long walk to the right,
// off the end of the floor and past the right of the view; then a longer walk
// to the left, back across the map and off the left of the view; then random
// play again while the player falls for the rest of the run.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "soak_generator.h"

namespace {

bool ParseCount(const char* text, uint64_t& value) {
  const std::string_view s(text);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return !s.empty() && error == std::errc() && end == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t frames = 0;
  uint64_t seed = 1;
  if (argc < 2 || argc > 3 || !ParseCount(argv[1], frames) || frames == 0 ||
      (argc == 3 && !ParseCount(argv[2], seed))) {
    std::fprintf(stderr, "usage: stickpuff-soak-script FRAMES [SEED]\n");
    return 2;
  }
  const std::string script = stickpuff::replay::SoakScript(frames, seed);
  std::fputs(script.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
