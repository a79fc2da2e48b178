// What a frame composes on the drawing surface, checked pixel by pixel
// against the pictures the game holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/rounding.h"
#include "headless_game.h"
#include "platform/ttf_font.h"

namespace stickpuff::testing {
namespace {

using engine::TPixel;

// Remembers every text it is asked to render; renders a solid block per character.
class TRecordingFont final : public engine::IFontRasterizer {
 public:
  engine::TTextMask Render(std::string_view text, int32_t pixel_height) override {
    texts.emplace_back(text);
    heights.push_back(pixel_height);
    return {};
  }
  std::vector<std::string> texts;
  std::vector<int32_t> heights;
};

class FrameTest : public ::testing::Test {
 protected:
  TPixel SkyAt(int x, int y) {
    const auto& sky = game_.form->DXImageList1.Find("sky").Picture;
    return sky.Pixels[static_cast<size_t>(y) * sky.Width + x];
  }
  TPixel TileAt(int tile, int x, int y) {
    const auto& tiles = game_.form->DXImageList1.Find("tiles").Picture;
    return tiles
        .Pixels[static_cast<size_t>(32 * (tile / 10) + y) * tiles.Width + 32 * (tile % 10) + x];
  }
  THeadlessGame game_;
};

TEST_F(FrameTest, FirstFrameShowsSkyThroughEmptyCellsAndTheFloorFromYThreeHundredTwenty) {
  world::TileMap[0][5] = 3;  // a tile in map column 0, which must stay out of view
  game_.Frame();
  const engine::TSurface& s = game_.Surface();
  ASSERT_EQ(s.Width(), 632);
  ASSERT_EQ(s.Height(), 453);
  // Rows above the floor, away from the player, ledges and text: sky.
  for (int y : {60, 160, 170, 191, 319}) {
    for (int x : {0, 5, 31, 300, 631}) {
      if (y >= 224 && y < 256 && x >= 288 && x < 384) continue;  // the ledge of columns 10-12
      ASSERT_EQ(s.At(x, y), SkyAt(x, y)) << x << "," << y;
    }
  }
  // The floor: map row 10 from view y 320, column c from x 32c - 32.
  for (int x : {0, 31, 32, 600, 631}) {
    for (int y : {320, 330, 351})
      ASSERT_EQ(s.At(x, y), TileAt(3, x % 32, y - 320)) << x << "," << y;
  }
  EXPECT_EQ(s.At(10, 320), 0u) << "the floor's top pixel row is black";
  // Below the floor only the sky; its bottom 27 rows and right 8 columns are cut off.
  EXPECT_EQ(s.At(631, 452), SkyAt(631, 452));
  EXPECT_EQ(game_.presenter.presented, 1);
}

TEST_F(FrameTest, AScrollShowsInTheTilesOnlyOneFrameLater) {
  world::TileMap = {};
  world::TileMap[5][2] = 3;  // at scroll (0, 0): x 128..159, y 64..95
  game_.Player().X = 538;
  game_.Hold({.Right = true});
  game_.Frame();  // scrolls to column 1, pixel 32: the same picture
  ASSERT_EQ(world::ScrollPixelX, 32);
  game_.Frame();  // scrolls on to pixel 29, but the tiles were drawn before the move
  ASSERT_EQ(world::ScrollPixelX, 29);
  ASSERT_EQ(player::ViewShiftX, player::ShiftLeft);
  EXPECT_EQ(game_.Surface().At(127, 70), SkyAt(127, 70));
  EXPECT_EQ(game_.Surface().At(128, 70), TileAt(3, 0, 6));
  game_.Frame();
  EXPECT_EQ(game_.Surface().At(125, 70), TileAt(3, 0, 6)) << "now three pixels further left";
  EXPECT_EQ(game_.Surface().At(127, 70), TileAt(3, 2, 6));
}

TEST_F(FrameTest, AFrameThatCannotDrawMovesNothing) {
  game_.Frame();
  const double y = game_.Player().Y;
  const double pos = game_.Player().FramePos;
  game_.form->DXDraw1.SetControlSize(0, 0);  // no surface to draw on
  game_.Frames(5);
  EXPECT_EQ(game_.Player().Y, y);
  EXPECT_EQ(game_.Player().FramePos, pos);
  EXPECT_EQ(game_.presenter.presented, 1);
  game_.form->DXDraw1.SetControlSize(632, 453);
  game_.Frame();
  EXPECT_NE(game_.Player().Y, y);
}

TEST_F(FrameTest, AnEnlargedSurfaceShowsBlackBeyondTheSkyAndKeepsTheEngineRectangle) {
  game_.form->DXDraw1.SetControlSize(800, 600);
  game_.Player().X = 700;  // wholly right of the 632-pixel engine rectangle
  game_.Frame();
  const engine::TSurface& s = game_.Surface();
  ASSERT_EQ(s.Width(), 800);
  EXPECT_EQ(s.At(700, 500), 0u) << "neither sky nor tile covers it";
  EXPECT_EQ(s.At(639, 479), SkyAt(639, 479));
  for (int y = 0; y < 600; ++y)
    for (int x = 700; x < 732; ++x)
      ASSERT_EQ(s.At(x, y) == 0 || y >= 320, true) << "player not drawn";
  EXPECT_EQ(game_.form->DXSpriteEngine1.Engine.RectWidth(), 632);
}

TEST(HeadsUpText, ShowsTheTickRateAndTheRoundedAnimationPosition) {
  TRecordingFont font;
  THeadlessGame game(&font);
  game.Frame();
  EXPECT_EQ(font.texts, (std::vector<std::string>{"FPS: 0", "0"})) << "no notice";
  EXPECT_EQ(font.heights.front(), 27) << "20 points at 96 pixels per inch";
  // Stop the animation where it is to show the rounding: ties go to the even number.
  for (const auto& [pos, shown] : {std::pair{2.5, "2"}, {3.5, "4"}, {2.51, "3"}}) {
    game.Player().Looping = false;
    game.Player().FrameCount = 10;
    game.Player().FrameSpeed = 0;
    game.Player().FramePos = pos;
    font.texts.clear();
    game.Frame();
    ASSERT_FALSE(font.texts.empty());
    EXPECT_EQ(font.texts.back(), shown) << pos;
  }
  for (int i = 0; i < 70; ++i) game.Frame();
  EXPECT_EQ(game.form->DXTimer1.TickRate(), 62u);  // 16 ms a frame: 63 ticks in 1008 ms
}

TEST(HeadsUpText, APausedGameDrawsItsLastFrameAgainWithTheNoticeAndMovesNothing) {
  platform::TTTFFontRasterizer font;
  THeadlessGame game(&font);
  game.Frames(30, {.Right = true});
  const engine::TSurface& s = game.Surface();
  const std::vector<TPixel> ticked(s.Row(0), s.Row(0) + s.Pitch() * s.Height());
  const double x = game.Player().X;
  const double frame_pos = game.Player().FramePos;

  game.form->SetPaused(true);
  EXPECT_TRUE(game.form->StillFrameDue());
  game.form->DrawStill();
  EXPECT_FALSE(game.form->StillFrameDue());
  EXPECT_EQ(game.Player().X, x) << "a still frame is no tick";
  EXPECT_EQ(game.Player().FramePos, frame_pos);
  int changed = 0;
  for (int y = 0; y < s.Height(); ++y) {
    for (int px = 0; px < s.Width(); ++px) {
      if (s.At(px, y) == ticked[static_cast<size_t>(y) * s.Pitch() + static_cast<size_t>(px)]) {
        continue;
      }
      ++changed;
      ASSERT_TRUE(y >= 60 && y < 100 && px < 120) << "outside the notice: " << px << ", " << y;
    }
  }
  EXPECT_GT(changed, 50) << "\"Paused\" is drawn";

  game.form->SetPaused(false);
  game.form->ShowNotice("Volume 70%");
  game.form->DrawStill();
  EXPECT_FALSE(game.form->StillFrameDue());
  game.clock.Advance(app::TForm1::kNoticeMs - 1);
  EXPECT_FALSE(game.form->StillFrameDue()) << "the notice is still up";
  game.clock.Advance(1);
  EXPECT_TRUE(game.form->StillFrameDue()) << "its time is up";
  game.form->DrawStill();
  EXPECT_TRUE(std::equal(ticked.begin(), ticked.end(), s.Row(0)))
      << "without a notice the still frame is the ticked one again";
}

TEST(HeadsUpText, RealFontDrawsBlackTextWithoutABackgroundBox) {
  platform::TTTFFontRasterizer font;
  THeadlessGame game(&font);
  game.Frame();
  const engine::TSurface& s = game.Surface();
  const auto& sky = game.form->DXImageList1.Find("sky").Picture;
  int black = 0;
  int sky_kept = 0;
  for (int y = 0; y < 27; ++y) {
    for (int x = 0; x < 90; ++x) {
      black += s.At(x, y) == 0 ? 1 : 0;
      sky_kept += s.At(x, y) == sky.Pixels[static_cast<size_t>(y) * sky.Width + x] ? 1 : 0;
    }
  }
  EXPECT_GT(black, 50) << "the letters of \"FPS: 0\"";
  EXPECT_GT(sky_kept, 90 * 27 / 2) << "between the letters the sky shows";
}

}  // namespace
}  // namespace stickpuff::testing
