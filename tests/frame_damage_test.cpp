// What a frame marks as changed in the game's own situations: a standing
// figure costs nearly nothing, a walking one its box, a scroll what its tiles
// cover, and whatever cannot be vouched for the whole frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/sprite.h"
#include "headless_game.h"
#include "platform/ttf_font.h"

namespace stickpuff::testing {
namespace {

using engine::TRect;

class FrameDamage : public ::testing::Test {
 protected:
  const engine::TDamage& Damage() { return game_.presenter.last_damage; }
  // The rectangle around all of the last frame's damage.
  TRect Around() {
    TRect around;
    for (const TRect& r : Damage().Rects()) around = around.Bounds(r);
    return around;
  }
  TRect PlayerBox() {
    const auto x = static_cast<int32_t>(game_.Player().X);
    const auto y = static_cast<int32_t>(game_.Player().Y);
    return {x, y, x + 32, y + 48};
  }

  platform::TTTFFontRasterizer font_;
  THeadlessGame game_{&font_};
};

TEST_F(FrameDamage, TheFirstFrameIsWholeAndAStandingFigureChangesOnlyWithItsPicture) {
  game_.Frame();
  EXPECT_TRUE(Damage().Whole());
  game_.Frames(100);  // onto the floor, and past the first second's tick rate
  int empty = 0;
  for (int i = 0; i < 120; ++i) {
    const int32_t picture = static_cast<int32_t>(game_.Player().FramePos);
    game_.Frame();
    if (Damage().Empty()) {
      ++empty;
      continue;
    }
    // The figure's picture moved on (its number in the text with it), or the tick rate changed.
    const bool picture_changed = static_cast<int32_t>(game_.Player().FramePos) != picture;
    const TRect text_box{0, 0, 140, 64};
    for (const TRect& r : Damage().Rects()) {
      EXPECT_TRUE(text_box.Contains(r) || (picture_changed && PlayerBox().Contains(r)))
          << "frame " << i << ": " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
  }
  EXPECT_GT(empty, 90) << "most frames of a standing figure change nothing";
}

TEST_F(FrameDamage, AWalkingFigureChangesWhereItWasAndIsAndAScrollWhatTheTilesCover) {
  game_.Frames(60);
  game_.Hold({.Right = true});
  const TRect before = PlayerBox();
  game_.Frame();
  const TRect after = PlayerBox();
  ASSERT_NE(before, after);
  const TRect text_box{0, 0, 140, 64};
  for (const TRect& r : Damage().Rects()) {
    EXPECT_TRUE(text_box.Contains(r) || before.Bounds(after).Contains(r));
  }
  EXPECT_TRUE(Damage().Area() >= int64_t{35} * 48);

  // Past the right margin, with nothing in the way, the view scrolls.
  world::TileMap = {};
  for (int32_t col = 0; col < world::MapSize; ++col) world::TileMap[col][10] = 3;
  world::TileMap[12][4] = 3;
  game_.Player().X = 541;
  game_.Frame();  // the map changed under the window: those cells
  game_.Frames(3);
  ASSERT_NE(world::ScrollCol + world::ScrollPixelX, 0);
  // The floor's row across the frame, the block where it was and is (3
  // pixels apart), and the figure: nothing else.
  const std::vector<TRect> moved = {{0, 320, 632, 352}, {0, 128, 632, 160}};
  int64_t floor_and_block = 0;
  for (const TRect& r : Damage().Rects()) {
    for (const TRect& row : moved) floor_and_block += r.Intersection(row).Area();
    EXPECT_TRUE(r.Overlaps(moved[0]) || r.Overlaps(moved[1]) || r.Overlaps(PlayerBox()) ||
                text_box.Contains(r));
  }
  EXPECT_EQ(floor_and_block, 632 * 32 + 35 * 32);
  EXPECT_LT(Damage().Area(), 632 * 453 / 3);
}

TEST_F(FrameDamage, ARestartAResizeAndASpriteOfUnknownDrawingMarkTheWholeFrame) {
  game_.Frames(80);
  game_.Frame();
  ASSERT_FALSE(Damage().Whole());
  game_.form->Restart();
  game_.Frame();
  EXPECT_TRUE(Damage().Whole()) << "after a restart";
  game_.Frame();
  EXPECT_FALSE(Damage().Whole());
  game_.form->DXDraw1.SetControlSize(700, 500);
  game_.Frame();
  EXPECT_TRUE(Damage().Whole()) << "after a resize";
  game_.Frame();
  EXPECT_FALSE(Damage().Whole());

  // A sprite that is no image sprite may draw anything anywhere.
  auto& stranger = engine::CreateSprite<engine::TSprite>(game_.Engine());
  stranger.Width = 10;
  stranger.Height = 10;
  game_.Frame();
  EXPECT_TRUE(Damage().Whole()) << "while a sprite the frame cannot see into is drawn";
  stranger.Kill();
  game_.Frame();  // gone in this frame's sweep
  game_.Frame();
  EXPECT_FALSE(Damage().Whole());
}

}  // namespace
}  // namespace stickpuff::testing
