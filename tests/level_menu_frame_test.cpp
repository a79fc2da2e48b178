// The level menu in the game's frames: drawn over the view as its own
// drawing makes it, redrawn soundly when only part of the frame changes, and
// leaving every tick of the game as it would have been without it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/level_menu.h"
#include "app/level_menu_view.h"
#include "engine/canvas.h"
#include "headless_game.h"
#include "platform/ttf_font.h"
#include "player/player_state.h"

namespace stickpuff::testing {
namespace {

using app::TLevelMenuEntry;
using engine::TPixel;
using engine::TSurface;

std::vector<TLevelMenuEntry> ThreeLevels() {
  return {{"classic", "classic", std::nullopt},
          {"gaps", "gaps", 3751},
          {"hills", "hills", std::nullopt}};
}

// How many pixels differ, and the first of them.
std::string Differences(const TSurface& a, const TSurface& b) {
  int64_t count = 0;
  std::string first;
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      if (count++ == 0) first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
}

int64_t PixelsOf(const TSurface& surface, const engine::TRect& rect, TPixel pixel) {
  int64_t count = 0;
  for (int32_t y = rect.Top; y < rect.Bottom; ++y) {
    for (int32_t x = rect.Left; x < rect.Right; ++x) count += surface.At(x, y) == pixel ? 1 : 0;
  }
  return count;
}

class LevelMenuFrameTest : public ::testing::Test {
 protected:
  LevelMenuFrameTest() : game_(&font_) {}

  app::TLevelMenu& Menu() { return game_.form->LevelMenu; }
  void Open(size_t selected) {
    Menu().SetView(game_.Surface().Bounds());
    Menu().Open(ThreeLevels(), selected);
    game_.form->DrawStill();
  }
  // The frame as drawing it whole from scratch gives it.
  TSurface WholeFrame() {
    game_.form->DXDraw1.Invalidate();
    game_.form->DrawStill();
    return game_.Surface();
  }

  platform::TTTFFontRasterizer font_;
  THeadlessGame game_;
};

TEST_F(LevelMenuFrameTest, TheMenuIsDrawnOverTheFrameUnderIt) {
  game_.Frames(20, {.Right = true});
  const TSurface under = game_.Surface();
  Open(1);
  const TSurface& shown = game_.Surface();
  const app::TLevelMenuLayout& layout = Menu().Layout();

  // The reference: the frame under it with the menu drawn over it whole.
  TSurface expected = under;
  engine::TCanvas canvas(font_);
  canvas.Bind(expected);
  app::DrawLevelMenu(Menu(), expected, canvas, game_.form->DXImageList1.Find("tiles"));
  EXPECT_EQ(Differences(shown, expected), "");

  // And what that is: outside the panel the frame is as it was; the rows
  // shown are dark but for the one picked out, which is lit, with its mark;
  // each row has white letters; the wall is of the level's tiles.
  const engine::TRect& panel = layout.Panel;
  for (const engine::TRect outside :
       {engine::TRect{0, 0, shown.Width(), panel.Top},
        engine::TRect{0, panel.Bottom, shown.Width(), shown.Height()},
        engine::TRect{0, panel.Top, panel.Left, panel.Bottom},
        engine::TRect{panel.Right, panel.Top, shown.Width(), panel.Bottom}}) {
    for (int32_t y = outside.Top; y < outside.Bottom; ++y) {
      for (int32_t x = outside.Left; x < outside.Right; ++x) {
        ASSERT_EQ(shown.At(x, y), under.At(x, y)) << "(" << x << ", " << y << ")";
      }
    }
  }
  const TPixel white = engine::PixelFromColor(app::kMenuTextColor);
  for (size_t row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const engine::TRect rect = layout.Row(row);
    const engine::TRect right_of_mark = {rect.Left + 32, rect.Top, rect.Right, rect.Bottom};
    const TPixel background = row == 1 ? app::kMenuLit : app::kMenuInside;
    EXPECT_GT(PixelsOf(shown, right_of_mark, background), right_of_mark.Area() * 3 / 4);
    EXPECT_GT(PixelsOf(shown, right_of_mark, white), 30) << "its name and time";
    EXPECT_EQ(PixelsOf(shown, right_of_mark, app::kMenuInside) +
                  PixelsOf(shown, right_of_mark, app::kMenuLit),
              PixelsOf(shown, right_of_mark, background))
        << "one background per row";
  }
  TSurface mark(32, 32);
  mark.Fill(app::kMenuLit);
  game_.form->DXImageList1.Find("tiles").Draw(mark, 0, 0, app::kMenuMarkTile);
  const engine::TRect lit = layout.Row(1);
  int64_t mark_pixels = 0;
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      EXPECT_EQ(shown.At(lit.Left + x, lit.Top + y), mark.At(x, y));
      mark_pixels += mark.At(x, y) != app::kMenuLit ? 1 : 0;
    }
  }
  EXPECT_GT(mark_pixels, 100) << "the mark tile draws something";
  TSurface wall(32, 32);
  wall.Fill(0x123456);
  game_.form->DXImageList1.Find("tiles").Draw(wall, 0, 0, app::kMenuWallTile);
  EXPECT_EQ(PixelsOf(wall, wall.Bounds(), 0x123456), 0) << "the wall's tile is solid";
  for (const auto& [x, y] :
       {std::pair{panel.Left, panel.Top}, std::pair{panel.Right - 32, panel.Bottom - 32}}) {
    for (int32_t dy = 0; dy < 32; ++dy) {
      for (int32_t dx = 0; dx < 32; ++dx) {
        ASSERT_EQ(shown.At(x + dx, y + dy), wall.At(dx, dy)) << x << ", " << y;
      }
    }
  }
}

// Whatever changes under or in the menu, what is shown is what drawing the
// frame whole shows.
TEST_F(LevelMenuFrameTest, EachChangeIsDrawnAsTheWholeFrameWouldBe) {
  game_.Frames(30, {.Right = true});
  const struct {
    const char* what;
    std::function<void()> step;
  } steps[] = {
      {"opened", [&] { Open(0); }},
      {"moved down", [&] { Menu().Press(app::TMenuCommand::Down); }},
      {"a notice under it", [&] { game_.form->ShowNotice("Volume 50"); }},
      {"the notice's time up", [&] { game_.clock.Advance(app::TForm1::kNoticeMs); }},
      {"round to the last",
       [&] {
         Menu().Press(app::TMenuCommand::Up);
         Menu().Press(app::TMenuCommand::Up);
       }},
      {"nothing", [] {}},
      {"closed", [&] { Menu().Press(app::TMenuCommand::Back); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.step();
    game_.form->DrawStill();
    const TSurface shown = game_.Surface();
    EXPECT_EQ(Differences(shown, WholeFrame()), "");
  }
  // The game goes on from under it, drawing only what changes again.
  for (int i = 0; i < 5; ++i) {
    game_.Frame();
    const TSurface shown = game_.Surface();
    EXPECT_EQ(Differences(shown, WholeFrame()), "") << "tick " << i;
  }
}

// What one tick leaves, pixels included.
struct TTickState {
  double X, Y, VelocityY, FramePos;
  int32_t ScrollCol, ScrollPixelX;
  bool InAir;
  uint64_t PixelsHash;
  bool operator==(const TTickState&) const = default;
};

uint64_t Hash(const TSurface& surface) {
  uint64_t hash = 1469598103934665603u;  // FNV-1a
  for (TPixel pixel : surface.CopyPixels()) {
    hash = (hash ^ pixel) * 1099511628211u;
  }
  return hash;
}

// 150 ticks of walking, jumping and farting; `between` runs after tick 60.
std::vector<TTickState> Play(THeadlessGame& game, const std::function<void()>& between) {
  std::vector<TTickState> ticks;
  for (int i = 0; i < 150; ++i) {
    if (i == 60) between();
    game.Hold({.Right = i < 100, .Jump = i >= 40 && i < 50, .Fart = i >= 70 && i < 75});
    game.Frame();
    const player::Tplayer& hero = game.Player();
    ticks.push_back({hero.X, hero.Y, player::VelocityY, hero.FramePos, world::ScrollCol,
                     world::ScrollPixelX, player::InAir, Hash(game.Surface())});
  }
  return ticks;
}

TEST(LevelMenuTicks, OpeningAndClosingTheMenuChangesNoTickOfTheGame) {
  platform::TTTFFontRasterizer font;
  std::vector<TTickState> without;
  std::vector<std::string> waves_without;
  {
    THeadlessGame game(&font);
    without = Play(game, [] {});
    waves_without = game.started_waves;
  }
  THeadlessGame game(&font);
  app::TLevelMenu& menu = game.form->LevelMenu;
  const std::vector<TTickState> with = Play(game, [&] {
    menu.SetView(game.Surface().Bounds());
    menu.Open(ThreeLevels());
    game.form->DrawStill();
    menu.Press(app::TMenuCommand::Down);
    game.form->DrawStill();
    menu.Press(app::TMenuCommand::Back);
    game.form->DrawStill();
  });
  ASSERT_EQ(with.size(), without.size());
  for (size_t i = 0; i < with.size(); ++i) {
    ASSERT_EQ(with[i], without[i]) << "tick " << i + 1;
  }
  EXPECT_EQ(game.started_waves, waves_without);
  EXPECT_FALSE(waves_without.empty()) << "the run jumps and farts";
}

}  // namespace
}  // namespace stickpuff::testing
