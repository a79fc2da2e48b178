// Whole frames with the real artwork: whatever the player does, the sheets'
// blue background never reaches the screen.

#include <gtest/gtest.h>

#include <cstdint>

#include "headless_game.h"

namespace stickpuff::testing {
namespace {

using engine::PixelBlue;
using engine::PixelGreen;
using engine::PixelRed;
using engine::RGBPixel;
using engine::TPixel;

// Plays a fixed script and searches each frame's whole surface for pure blue, noting on the way
// whether hands and clouds were in view.
TEST(ComposedFrames, NoPixelOfPureBlueReachesTheScreenWhileThePlayerWalksJumpsAndFarts) {
  THeadlessGame game;
  struct TStep {
    int Frames;
    TInputs Held;
  };
  // The inputs are held for the whole step, 307 frames in all. Fart is held for a single frame,
  // once facing each way, and the longer steps after it leave time for the cloud to show.
  const TStep script[] = {{30, {}},
                          {60, {.Right = true}},
                          {1, {.Fart = true}},
                          {60, {}},
                          {50, {.Left = true}},
                          {1, {.Fart = true}},
                          {45, {.Left = true}},
                          {20, {.Right = true, .Jump = true}},
                          {40, {.Right = true}}};
  int frames = 0, with_hands = 0, with_cloud = 0;
  for (const TStep& step : script) {
    game.Hold(step.Held);
    for (int i = 0; i < step.Frames; ++i, ++frames) {
      game.Frame();
      const engine::TSurface& s = game.Surface();
      bool hands = false, cloud = false;
      for (int32_t y = 0; y < s.Height(); ++y) {
        const TPixel* row = s.Row(y);
        for (int32_t x = 0; x < s.Width(); ++x) {
          ASSERT_NE(row[x], RGBPixel(0, 0, 255)) << "frame " << frames << " at " << x << "," << y;
          // An exact match, so it holds only while the hands are drawn without blending or
          // scaling.
          hands |= PixelRed(row[x]) == 255 && PixelGreen(row[x]) == 140 && PixelBlue(row[x]) == 20;
          // The limit on red keeps the hands, at 255, from counting as a cloud.
          cloud |= PixelRed(row[x]) > PixelGreen(row[x]) + 30 &&
                   PixelGreen(row[x]) > PixelBlue(row[x]) + 15 && PixelRed(row[x]) < 210;
        }
      }
      with_hands += hands;
      with_cloud += cloud;
    }
  }
  // Each call of Frame() must present exactly once.
  EXPECT_EQ(game.presenter.presented, frames);
  // The check above means something only if the sprites were on screen.
  EXPECT_EQ(with_hands, frames) << "the player's orange hands in every frame";
  EXPECT_GT(with_cloud, 60) << "fart clouds on screen";
}

}  // namespace
}  // namespace stickpuff::testing
