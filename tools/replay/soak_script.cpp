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

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "common/random.h"
#include "engine/platform_interfaces.h"
#include "player/player.h"
#include "replay/replay_script.h"
#include "replay_game.h"
#include "world/level.h"

namespace {

using stickpuff::replay::TInputs;

// The floor of the level, in map pixels: columns 0 to 30.
constexpr int64_t FloorLeft = 0;
constexpr int64_t FloorRight = 31 * stickpuff::world::TileSize;

class TScriptWriter {
 public:
  explicit TScriptWriter(uint64_t total) : left_(total) {}
  uint64_t Left() const { return left_; }
  // Writes up to `frames` frames (fewer at the end of the script).
  void Entry(uint64_t frames, const TInputs& held) {
    if (frames > left_) frames = left_;
    if (frames == 0) return;
    char inputs[5] = {};
    size_t n = 0;
    if (held.Left) inputs[n++] = 'L';
    if (held.Right) inputs[n++] = 'R';
    if (held.Jump) inputs[n++] = 'J';
    if (held.Fart) inputs[n++] = 'F';
    if (n == 0) inputs[n++] = '-';
    std::printf("%llu %s\n", static_cast<unsigned long long>(frames), inputs);
    left_ -= frames;
  }

 private:
  uint64_t left_;
};

// Random segments, each played on the game as it is written so that the next
// one can steer: the walking turns back before the player reaches either end
// of the floor. Jumps, farts and both walk keys at once come at random.
void SteeredPlay(TScriptWriter& script, stickpuff::tools::TRandom& random, uint64_t frames,
                 stickpuff::replay::TReplayGame& game) {
  using stickpuff::player::Player;
  const uint64_t stop_at = script.Left() > frames ? script.Left() - frames : 0;
  while (script.Left() > stop_at) {
    // The player's left edge on the map, in pixels from the left of column 0.
    const int64_t on_map = static_cast<int64_t>(Player->X) - stickpuff::world::ScrollPixelX +
                           stickpuff::world::TileSize * (stickpuff::world::ScrollCol + 1);
    TInputs inputs;
    switch (random.Below(5)) {
      case 0:
        inputs.Left = true;
        break;
      case 1:
        inputs.Right = true;
        break;
      case 2:
        inputs.Left = inputs.Right = true;  // the player turns twice and stays
        break;
      default:
        break;
    }
    // Turn back well before the ends of the floor.
    if (on_map < FloorLeft + 120) inputs = {false, true, false, false};
    if (on_map > FloorRight - 150) inputs = {true, false, false, false};
    inputs.Jump = random.Chance(30);
    inputs.Fart = random.Chance(20);
    uint64_t n = 1 + random.Below(random.Chance(10) ? 400 : 40);
    if (inputs.Left != inputs.Right) n = std::min<uint64_t>(n, 30);  // about 90 pixels
    n = std::min<uint64_t>(n, script.Left() - stop_at);
    script.Entry(n, inputs);
    game.Hold(inputs);
    for (uint64_t i = 0; i < n; ++i) game.Frame();
  }
}

// Random segments without steering.
void RandomPlay(TScriptWriter& script, stickpuff::tools::TRandom& random, uint64_t frames) {
  const uint64_t stop_at = script.Left() > frames ? script.Left() - frames : 0;
  while (script.Left() > stop_at) {
    TInputs inputs{random.Chance(40), random.Chance(40), random.Chance(30), random.Chance(20)};
    const uint64_t n = 1 + random.Below(random.Chance(10) ? 400 : 40);
    script.Entry(std::min<uint64_t>(n, script.Left() - stop_at), inputs);
  }
}

// A long walk one way with jumps and farts now and then.
void LongWalk(TScriptWriter& script, stickpuff::tools::TRandom& random, uint64_t frames,
              bool to_the_left) {
  const uint64_t stop_at = script.Left() > frames ? script.Left() - frames : 0;
  while (script.Left() > stop_at) {
    const uint64_t n = std::min<uint64_t>(1 + random.Below(200), script.Left() - stop_at);
    script.Entry(n, {to_the_left, !to_the_left, random.Chance(15), random.Chance(5)});
  }
}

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
  stickpuff::tools::TRandom random(seed);
  TScriptWriter script(frames);
  stickpuff::engine::TNullFontRasterizer no_text;  // the heads-up text does not steer
  stickpuff::replay::TReplayGame game(no_text);
  std::printf("# stickpuff soak: %llu frames, seed %llu\n", static_cast<unsigned long long>(frames),
              static_cast<unsigned long long>(seed));
  SteeredPlay(script, random, frames * 6 / 10, game);
  LongWalk(script, random, 4000, false);  // off the end of the floor and the right of the view
  // Back over the map and off the left of the view.
  LongWalk(script, random, std::max<uint64_t>(frames / 10, 8000), true);
  RandomPlay(script, random, script.Left());
  return std::fflush(stdout) == 0 ? 0 : 1;
}
