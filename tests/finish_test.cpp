// A level's finish and the time of a try: where the figure's box meets the
// finish under any scroll, how a try's ticks are counted and shown, that the
// finish changes no tick before it and stops the figure after it, and that a
// figure fallen out of the view starts over on a level with a finish only.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/tick_time.h"
#include "app/try_timer.h"
#include "headless_game.h"
#include "platform/ttf_font.h"
#include "replay/trace_line.h"
#include "world/finish_line.h"
#include "world/level.h"
#include "world/level_digest.h"

namespace stickpuff::testing {
namespace {

using engine::TRect;

// ---- the overlap rule --------------------------------------------------------------

struct TScroll {
  int32_t Col = 0;
  int32_t PixelX = 0;
};

class FinishLine : public ::testing::Test {
 protected:
  void SetUp() override { world::ResetWorld(); }
  void TearDown() override { world::ResetWorld(); }
};

TEST_F(FinishLine, TheFigureReachesItWithOnePixelInsideNotWithEdgesTouching) {
  world::TLevel level;
  level.Finish = TRect{400, 200, 432, 320};  // map pixels: x 400 to 431, y 200 to 319
  const struct {
    const char* what;
    TScroll scroll;
    int32_t x, y;  // the figure's box corner in view pixels (32 × 48)
    bool reaches;
  } cases[] = {
      // Unscrolled, map x = view x + 32: the box's right edge at map x + 64.
      {"touching the left edge", {0, 0}, 336, 250, false},
      {"one pixel over the left edge", {0, 0}, 337, 250, true},
      {"one pixel over the right edge", {0, 0}, 399, 250, true},
      {"touching the right edge", {0, 0}, 400, 250, false},
      {"touching the top edge from above", {0, 0}, 370, 152, false},
      {"one pixel over the top edge", {0, 0}, 370, 153, true},
      {"one pixel over the bottom edge", {0, 0}, 370, 319, true},
      {"touching the bottom edge from below", {0, 0}, 370, 320, false},
      // ScrollCol 5: map x = view x − ScrollPixelX + 32 + 160.
      {"scrolled, touching", {5, 0}, 176, 250, false},
      {"scrolled, one pixel over", {5, 0}, 177, 250, true},
      {"scrolled with a pixel offset, touching", {5, 20}, 196, 250, false},
      {"scrolled with a pixel offset, one pixel over", {5, 20}, 197, 250, true},
      // (c, 32) shows the same as (c − 1, 0).
      {"(6, 32) as (5, 0), touching", {6, 32}, 176, 250, false},
      {"(6, 32) as (5, 0), one pixel over", {6, 32}, 177, 250, true},
      {"scrolled past it", {12, 0}, 100, 250, false},
  };
  for (const auto& c : cases) {
    world::ScrollCol = c.scroll.Col;
    world::ScrollPixelX = c.scroll.PixelX;
    EXPECT_EQ(world::TouchesFinish(level, TRect::At(c.x, c.y, 32, 48)), c.reaches) << c.what;
  }
  level.Finish.reset();
  world::ScrollCol = 0;
  world::ScrollPixelX = 0;
  EXPECT_FALSE(world::TouchesFinish(level, TRect::At(370, 250, 32, 48))) << "no finish, no end";
}

TEST_F(FinishLine, AViewPointMapsToThePixelOfTheCellDrawnThere) {
  // Every view pixel that a tile is drawn on lands in that tile's map cell
  // (left of window column 0 the cell rule truncates toward it, but nothing is drawn there).
  for (const TScroll scroll : {TScroll{0, 0}, TScroll{3, 17}, TScroll{80, 32}}) {
    world::ScrollCol = scroll.Col;
    world::ScrollPixelX = scroll.PixelX;
    for (int32_t x = scroll.PixelX - 32; x < 640; x += 7) {
      const TRect on_map = world::ViewToMap(TRect::At(x, 321, 1, 1));
      const world::TCell cell = world::CellUnderViewPoint(x, 321);
      EXPECT_EQ(on_map.Left / 32, cell.Column) << x;
      EXPECT_EQ(on_map.Top / 32, cell.Row) << x;
    }
  }
}

TEST(LevelDigest, AFinishAndItsPlaceChangeTheFingerprint) {
  // (The built-in level's own fingerprint is pinned with the recordings' tests.)
  const world::TLevel built_in = world::BuiltInLevel();
  world::TLevel finished = built_in;
  finished.Finish = TRect{900, 0, 964, 320};
  EXPECT_NE(world::LevelDigest(finished), world::LevelDigest(built_in));
  world::TLevel moved = finished;
  moved.Finish->Right += 1;
  EXPECT_NE(world::LevelDigest(moved), world::LevelDigest(finished));
}

// ---- the time of a try --------------------------------------------------------------

TEST(TryTimer, ShowsMinutesSecondsAndHundredthsCutNotRounded) {
  const struct {
    uint64_t ticks;
    const char* shown;
  } cases[] = {
      {0, "0:00.00"},       {1, "0:00.01"},      // 16 ms
      {2, "0:00.03"},                            // 32 ms: 3 hundredths and 2 ms cut
      {62, "0:00.99"},      {63, "0:01.00"},     // 992 ms, 1008 ms
      {3749, "0:59.98"},    {3750, "1:00.00"},   // 59 984 ms, 60 000 ms
      {3751, "1:00.01"},    {18750, "5:00.00"},  // 60 016 ms; five minutes
      {225000, "60:00.00"},                      // an hour stays in minutes
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::FormatTicks(static_cast<int64_t>(c.ticks)), c.shown) << c.ticks;
}

TEST(TryTimer, CountsToTheFinishTickThenStopsAndFallsNeedThirtyTicksInARow) {
  app::TTryTimer timer;
  timer.Ticked(false, false);
  timer.Ticked(false, true);
  EXPECT_EQ(timer.Ticks(), 2u);
  for (uint32_t i = 1; i < app::kFallRestartTicks; ++i) timer.Ticked(false, true);
  EXPECT_TRUE(timer.FallRestartDue()) << "thirty ticks below the view";
  timer.Ticked(false, false);
  EXPECT_FALSE(timer.FallRestartDue()) << "back in view, the count begins again";
  timer.Ticked(true, false);
  EXPECT_EQ(timer.FinishTick(), std::optional<uint64_t>(app::kFallRestartTicks + 3));
  timer.Ticked(false, false);
  EXPECT_EQ(timer.Ticks(), app::kFallRestartTicks + 3) << "a finished try counts no more";
  timer.Start();
  EXPECT_EQ(timer.Ticks(), 0u);
  EXPECT_FALSE(timer.Finished());
}

// ---- the finish in the game ---------------------------------------------------------

// The built-in level with a finish: a strip from map x 400 over the floor.
world::TLevel WithFinish() {
  world::TLevel level = world::BuiltInLevel();
  level.Name = "finish";
  level.Finish = TRect{400, 0, 432, 320};
  return level;
}

std::vector<std::string> Trace(THeadlessGame& game, int frames, const TInputs& inputs) {
  std::vector<std::string> lines;
  game.Hold(inputs);
  for (int i = 0; i < frames; ++i) {
    game.Frame();
    lines.emplace_back();
    replay::AppendTraceLine(lines.back(), 0, *game.form, {});
  }
  return lines;
}

constexpr TInputs kRight{.Right = true};

TEST(Finish, TheRunEndsAtTheFirstTickWhoseMoveOverlapsItAndNoTickBeforeChanges) {
  std::vector<std::string> free_play;
  {
    THeadlessGame game(nullptr, world::BuiltInLevel());
    free_play = Trace(game, 120, kRight);
    EXPECT_FALSE(game.form->FinishTick().has_value()) << "a level without a finish never ends";
  }
  THeadlessGame game(nullptr, WithFinish());
  std::vector<uint64_t> finished;
  const auto heard = game.form->Finished.Add([&](uint64_t ticks) { finished.push_back(ticks); });
  const std::vector<std::string> racing = Trace(game, 120, kRight);
  // Walking on the floor, X climbs 3 a tick from 100, unscrolled: after tick 79 it is 337, and the
  // box's right edge, map x 337 + 32 + 32 = 401, is one pixel into the finish.
  ASSERT_EQ(game.form->FinishTick(), std::optional<uint64_t>(79));
  EXPECT_EQ(finished, std::vector<uint64_t>{79}) << "announced once";
  EXPECT_EQ(game.form->TryTicks(), 79u);
  for (size_t i = 0; i < 79; ++i) {
    ASSERT_EQ(racing[i], free_play[i]) << "tick " << i + 1 << " changed by the finish";
  }
  for (size_t i = 79; i < racing.size(); ++i) {
    ASSERT_EQ(racing[i], racing[78]) << "tick " << i + 1 << ": the figure stands still";
  }
  game.form->FormKeyDown(app::VK_BACK, {});
  EXPECT_FALSE(game.form->FinishTick().has_value()) << "Backspace starts a new try";
  EXPECT_EQ(game.form->TryTicks(), 0u);
  game.Frames(1);
  EXPECT_EQ(game.form->TryTicks(), 1u);
}

TEST(Finish, ThePanelCoversTheMiddleOfTheViewAndTheTimerShowsOnlyWhereThereIsAFinish) {
  platform::TTTFFontRasterizer font;
  THeadlessGame game(&font, WithFinish());
  game.Frames(79, kRight);
  ASSERT_TRUE(game.form->FinishTick().has_value());
  const engine::TSurface& s = game.Surface();
  const engine::TPixel box = engine::RGBPixel(24, 32, 56);
  int boxed = 0;
  for (int y = 200; y < 260; ++y) {
    for (int x = 250; x < 380; ++x) boxed += s.At(x, y) == box ? 1 : 0;
  }
  EXPECT_GT(boxed, 130 * 60 / 2) << "the panel's box over the middle of the view";
  game.Frame();
  int still = 0;
  for (int y = 200; y < 260; ++y) {
    for (int x = 250; x < 380; ++x) still += s.At(x, y) == box ? 1 : 0;
  }
  EXPECT_EQ(still, boxed) << "the next frames keep it";

  // The timer's corner: drawn on a level with a finish, unless hidden.
  auto corner_black = [&](THeadlessGame& g) {
    int black = 0;
    for (int y = 0; y < 27; ++y) {
      for (int x = 632 - 120; x < 632; ++x) black += g.Surface().At(x, y) == 0 ? 1 : 0;
    }
    return black;
  };
  THeadlessGame timed(&font, WithFinish());
  timed.Frame();
  EXPECT_GT(corner_black(timed), 30) << "\"0:00.01\" in the top right corner";
  THeadlessGame hidden(&font, WithFinish());
  hidden.form->ShowTimer = false;
  hidden.form->DXDraw1.Invalidate();
  hidden.Frame();
  EXPECT_EQ(corner_black(hidden), 0);
  THeadlessGame free_play(&font, world::BuiltInLevel());
  free_play.Frame();
  EXPECT_EQ(corner_black(free_play), 0);
}

// ---- a fall out of the view -----------------------------------------------------------

// A floor of six cells under the start, nothing beyond: walking right falls.
world::TLevel Ledge(bool finish) {
  world::TLevel level;
  level.Name = "ledge";
  for (int col = 0; col <= 5; ++col) level.Cells[col][10] = 3;
  if (finish) level.Finish = TRect{3000, 0, 3032, 320};
  return level;
}

TEST(Finish, AFigureGoneBelowTheViewForThirtyTicksStartsOverOnlyOnALevelWithAFinish) {
  for (const bool finish : {true, false}) {
    THeadlessGame game(nullptr, Ledge(finish));
    int restarts = 0;
    const auto heard = game.form->Restarted.Add([&] { ++restarts; });
    game.Hold({.Right = true});
    int below_since = 0;
    int restarted_at = 0;
    for (int tick = 1; tick <= 400 && restarted_at == 0; ++tick) {
      game.Frame();
      if (restarts > 0) restarted_at = tick;
      if (below_since == 0 && engine::Trunc(game.Player().Y) >= 453) below_since = tick;
    }
    if (!finish) {
      EXPECT_EQ(restarts, 0) << "free play: the figure falls for as long as the game runs";
      EXPECT_GT(below_since, 0);
      continue;
    }
    ASSERT_GT(below_since, 0);
    EXPECT_EQ(restarted_at, below_since + 30)
        << "the thirtieth tick below the view is its last; the next begins the new try";
    EXPECT_EQ(game.form->TryTicks(), 1u) << "that tick is the new try's first";
    EXPECT_LT(game.Player().Y, 453);
  }
}

TEST(Finish, WhileARecordingDrivesTheGameAFallWaitsForTheRecordingsRestart) {
  THeadlessGame game(nullptr, Ledge(true));
  game.form->RestartKeyEnabled = false;
  int restarts = 0;
  const auto heard = game.form->Restarted.Add([&] { ++restarts; });
  game.Frames(300, {.Right = true});
  EXPECT_EQ(restarts, 0);
  game.form->RestartKeyEnabled = true;
  game.Frame();
  EXPECT_EQ(restarts, 1) << "once the live keys play, the fall ends the try";
}

}  // namespace
}  // namespace stickpuff::testing
