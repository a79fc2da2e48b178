#include "soak_generator.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/random.h"
#include "engine/platform_interfaces.h"
#include "player/player.h"
#include "replay/replay_game.h"
#include "replay/replay_script.h"
#include "world/level.h"

namespace stickpuff::replay {
namespace {

// The floor of the level, in map pixels: columns 0 to 30.
constexpr int64_t FloorLeft = 0;
constexpr int64_t FloorRight = 31 * world::TileSize;

class TSoakWriter {
 public:
  TSoakWriter(uint64_t total, std::string& out) : left_(total), out_(out) {}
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
    out_ += std::to_string(frames);
    out_ += ' ';
    out_ += inputs;
    out_ += '\n';
    left_ -= frames;
  }

 private:
  uint64_t left_;
  std::string& out_;
};

// Random segments, each played on the game as it is written so that the next
// one can steer: the walking turns back before the player reaches either end
// of the floor. Jumps, farts and both walk keys at once come at random.
void SteeredPlay(TSoakWriter& script, tools::TRandom& random, uint64_t frames, TReplayGame& game) {
  using player::Player;
  const uint64_t stop_at = script.Left() > frames ? script.Left() - frames : 0;
  while (script.Left() > stop_at) {
    // The player's left edge on the map, in pixels from the left of column 0.
    const int64_t on_map = static_cast<int64_t>(Player->X) - world::ScrollPixelX +
                           world::TileSize * (world::ScrollCol + 1);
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
void RandomPlay(TSoakWriter& script, tools::TRandom& random, uint64_t frames) {
  const uint64_t stop_at = script.Left() > frames ? script.Left() - frames : 0;
  while (script.Left() > stop_at) {
    TInputs inputs{random.Chance(40), random.Chance(40), random.Chance(30), random.Chance(20)};
    const uint64_t n = 1 + random.Below(random.Chance(10) ? 400 : 40);
    script.Entry(std::min<uint64_t>(n, script.Left() - stop_at), inputs);
  }
}

// A long walk one way with jumps and farts now and then.
void LongWalk(TSoakWriter& script, tools::TRandom& random, uint64_t frames, bool to_the_left) {
  const uint64_t stop_at = script.Left() > frames ? script.Left() - frames : 0;
  while (script.Left() > stop_at) {
    const uint64_t n = std::min<uint64_t>(1 + random.Below(200), script.Left() - stop_at);
    script.Entry(n, {to_the_left, !to_the_left, random.Chance(15), random.Chance(5)});
  }
}

}  // namespace

std::string SoakScript(uint64_t frames, uint64_t seed) {
  std::string out = "# stickpuff soak: " + std::to_string(frames) + " frames, seed " +
                    std::to_string(seed) + "\n";
  tools::TRandom random(seed);
  TSoakWriter script(frames, out);
  engine::TNullFontRasterizer no_text;  // the heads-up text does not steer
  TReplayGame game(no_text);
  SteeredPlay(script, random, frames * 6 / 10, game);
  LongWalk(script, random, 4000, false);  // off the end of the floor and the right of the view
  // Back over the map and off the left of the view.
  LongWalk(script, random, std::max<uint64_t>(frames / 10, 8000), true);
  RandomPlay(script, random, script.Left());
  return out;
}

}  // namespace stickpuff::replay
