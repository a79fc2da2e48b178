// The player driven through whole frames of the real game: the timer ticks,
// the frame samples the held keys, and the engine runs Tplayer::MoveStep.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/rounding.h"
#include "headless_game.h"

namespace stickpuff::testing {
namespace {

using player::InAir;
using player::VelocityY;

class PlayerTest : public ::testing::Test {
 protected:
  // Lets the player fall from the set-up position and come to rest on the floor.
  void Settle() { game_.Frames(40); }
  // An empty map: walking is never blocked (the player falls meanwhile, which
  // changes nothing horizontal).
  void ClearMap() { world::TileMap = {}; }

  THeadlessGame game_;
  // Refers to the game's own list, so waves show up here as they start; game_ has to stay declared
  // before it.
  std::vector<std::string>& sounds_ = game_.started_waves;
};

TEST_F(PlayerTest, SetUpPlacesThePlayerFacingRightOnItsFirstWalkPattern) {
  const player::Tplayer& p = game_.Player();
  EXPECT_EQ(p.X, 100.0);
  EXPECT_EQ(p.Y, 100.0);
  EXPECT_EQ(p.Z(), 100);
  EXPECT_EQ(p.Width, 32);
  EXPECT_EQ(p.Height, 48);
  EXPECT_EQ(p.Facing, player::FacingRight);
  EXPECT_EQ(p.FirstFrame, 0);
  EXPECT_EQ(p.FrameCount, 4);
  EXPECT_TRUE(p.Looping);
  EXPECT_EQ(p.FrameSpeed, 0.024);
  EXPECT_EQ(p.FramePos, 0.0);
  EXPECT_FALSE(p.Farting);
  EXPECT_FALSE(p.CloudPending);
  EXPECT_FALSE(InAir);
}

// The player is 48 high and rows are 32, so a rounded Y of 272 puts the feet at 320, the top edge
// of row 10.
TEST_F(PlayerTest, FallFromTheStartRestsOnTheFloorInTheThirtyEighthStep) {
  for (int step = 1; step <= 37; ++step) {
    game_.Frame();
    ASSERT_TRUE(InAir) << "step " << step;
  }
  game_.Frame();
  EXPECT_FALSE(InAir);
  EXPECT_EQ(engine::Round(game_.Player().Y), 272);
  const double rest = game_.Player().Y;
  game_.Frames(20);
  EXPECT_FALSE(InAir);
  EXPECT_EQ(game_.Player().Y, rest) << "nothing moves a player at rest";
}

// Each step adds 0.32, and a speed above 8.0 is replaced by 5.0. From 5.0 in the 25th step, nine
// additions give 7.88 in the 34th; the next would give 8.20, so the 35th is back at 5.0.
TEST_F(PlayerTest, FreeFallSpeedDropsToFiveInTheTwentyFifthStepAndCyclesEveryTen) {
  ClearMap();
  std::vector<double> speeds;
  for (int step = 1; step <= 45; ++step) {
    game_.Frame();
    speeds.push_back(VelocityY);
  }
  EXPECT_NEAR(speeds[23], 7.68, 1e-9);
  EXPECT_EQ(speeds[24], 5.0) << "the 25th addition gives 8.000000000000002, replaced by 5.0";
  EXPECT_EQ(speeds[34], 5.0);
  EXPECT_EQ(speeds[44], 5.0);
  EXPECT_NEAR(speeds[33], 7.88, 1e-9);
}

// Each start sets off at 9 and loses 0.32 in the same step, so the first step rises 8.68. The
// second step starts the jump again, and its k-th step rises 9 - 0.32k, which is still 0.04 at k =
// 28, the 29th step overall. The height is 8.68 + 28 × 9 - 0.32 × 406 = 130.76.
TEST_F(PlayerTest, JumpHeldForTwoStepsPeaksAfterTwentyNineAndLandsInTheSixtieth) {
  Settle();
  const double ground = game_.Player().Y;
  game_.Hold({.Jump = true});
  game_.Frame();
  EXPECT_NEAR(ground - game_.Player().Y, 8.68, 1e-9);
  EXPECT_FALSE(InAir) << "the floor was below at the start of the first step";
  game_.Frame();
  EXPECT_TRUE(InAir);
  game_.Hold({});
  double highest = game_.Player().Y;
  int step_of_highest = 2;
  int landed_in = 0;
  bool limited = false;
  for (int step = 3; step <= 70 && landed_in == 0; ++step) {
    game_.Frame();
    if (game_.Player().Y < highest) {
      highest = game_.Player().Y;
      step_of_highest = step;
    }
    if (step == 55) limited = VelocityY == 5.0;
    if (!InAir) landed_in = step;
  }
  EXPECT_EQ(step_of_highest, 29);
  EXPECT_NEAR(ground - highest, 130.76, 1e-9);
  EXPECT_TRUE(limited) << "the speed passes 8.0 in the 55th step and drops to 5.0";
  EXPECT_EQ(landed_in, 60);
  EXPECT_EQ(engine::Round(game_.Player().Y), 272);
  EXPECT_NEAR(game_.Player().Y, ground, 0.5);
  EXPECT_EQ(sounds_, (std::vector<std::string>{"jump", "jump"}));
}

// InAir is still false after the first step, so with the key released the second step begins a
// fall from rest instead of rising on. By the 8th step 0.32 × (1 + ... + 7) = 8.96 has passed the
// 8.68 gained, and the 9th finds the floor.
TEST_F(PlayerTest, OneStepHopLandsInItsNinthStep) {
  Settle();
  const double ground = game_.Player().Y;
  game_.Frames(1, {.Jump = true});
  EXPECT_NEAR(ground - game_.Player().Y, 8.68, 1e-9);
  game_.Hold({});
  int landed_in = 0;
  for (int step = 2; step <= 20 && landed_in == 0; ++step) {
    game_.Frame();
    if (!InAir) landed_in = step;
  }
  EXPECT_EQ(landed_in, 9);
  EXPECT_EQ(engine::Round(game_.Player().Y), 272);
  EXPECT_EQ(sounds_, std::vector<std::string>{"jump"});
}

TEST_F(PlayerTest, HoldingJumpJumpsAgainRightAfterEachLanding) {
  Settle();
  game_.Hold({.Jump = true});
  std::vector<int> jump_steps;
  // 121 steps reach the start of the third jump: one round lasts 60 steps, so starts fall in steps
  // 1, 61 and 121.
  for (int step = 1; step <= 121; ++step) {
    const size_t before = sounds_.size();
    game_.Frame();
    if (sounds_.size() > before) jump_steps.push_back(step);
  }
  // A start, the restart one step later, landing in the 60th step, and again in the next.
  EXPECT_EQ(jump_steps, (std::vector<int>{1, 2, 61, 62, 121}));
}

TEST_F(PlayerTest, WalkingRightScrollsAtTheMarginWithAThreePixelDriftPerColumn) {
  ClearMap();
  game_.Hold({.Right = true});
  std::vector<double> xs;
  // At 3 pixels a step, the way from 100 to 538 takes 146 frames, none of which may scroll.
  while (game_.Player().X < 538) {
    game_.Frame();
    ASSERT_EQ(world::ScrollCol, 0);
    ASSERT_EQ(player::ViewShiftX, player::ShiftNone);
  }
  EXPECT_EQ(game_.Player().X, 538.0);
  game_.Frame();
  EXPECT_EQ(game_.Player().X, 541.0);
  EXPECT_EQ(world::ScrollPixelX, 32);
  EXPECT_EQ(world::ScrollCol, 1);
  EXPECT_EQ(player::ViewShiftX, player::ShiftLeft);
  // The offset falls from 32 by 3 a frame and cannot go below 2 without wrapping, so a column
  // takes 11 frames. That is 33 pixels walked for 32 scrolled, and X shows the difference by
  // moving on 3 when the next column starts.
  for (int px = 29; px >= 2; px -= 3) {
    game_.Frame();
    EXPECT_EQ(game_.Player().X, 541.0);
    EXPECT_EQ(world::ScrollPixelX, px);
    EXPECT_EQ(player::ViewShiftX, player::ShiftLeft);
  }
  game_.Frame();
  EXPECT_EQ(world::ScrollPixelX, 32);
  EXPECT_EQ(world::ScrollCol, 2);
  EXPECT_EQ(game_.Player().X, 544.0);
}

TEST_F(PlayerTest, WalkingLeftAtTheMarginScrollsBackToColumnZeroThenWalksOn) {
  ClearMap();
  world::ScrollCol = 2;
  // One step short of a full column: 29 + 3 gives 32, which is still allowed, and the frame after
  // that passes 32 and wraps to 0 in the column before.
  world::ScrollPixelX = 29;
  game_.Hold({.Left = true});
  game_.Frame();
  EXPECT_EQ(game_.Player().X, 100.0);
  EXPECT_EQ(world::ScrollPixelX, 32);
  EXPECT_EQ(player::ViewShiftX, player::ShiftRight);
  game_.Frame();
  EXPECT_EQ(world::ScrollPixelX, 0);
  EXPECT_EQ(world::ScrollCol, 1);
  // From 0 the offset reaches 30 after ten frames; the eleventh would make it 33, so it wraps and
  // column 0 is reached.
  game_.Frames(11, {.Left = true});
  EXPECT_EQ(world::ScrollCol, 0);
  EXPECT_EQ(world::ScrollPixelX, 0);
  EXPECT_EQ(game_.Player().X, 100.0);
  game_.Frame();
  EXPECT_EQ(game_.Player().X, 97.0);
  EXPECT_EQ(player::ViewShiftX, player::ShiftNone);
  game_.Frames(100, {.Left = true});  // off the view to the left, reading cells outside the map
  EXPECT_EQ(game_.Player().X, -203.0);
  EXPECT_EQ(world::ScrollCol, 0);
}

TEST_F(PlayerTest, AtTheLastColumnWalkingRightNeverScrolls) {
  ClearMap();
  world::ScrollCol = 80;
  // Ten steps from 535 end at 565, well past 541, where the view would otherwise have begun to
  // scroll.
  game_.Player().X = 535;
  game_.Frames(10, {.Right = true});
  EXPECT_EQ(game_.Player().X, 565.0);
  EXPECT_EQ(world::ScrollCol, 80);
  EXPECT_EQ(world::ScrollPixelX, 0);
}

TEST_F(PlayerTest, AWallStopsTheWalkButNotThePushBackAtTheRightMargin) {
  ClearMap();
  world::ScrollCol = 1;
  world::ScrollPixelX = 29;
  game_.Player().X = 541;
  game_.Player().Y = 100;
  // The cell right of the player's bottom row: column 1 + (541 + 64 - 29) div 32, row 147 div 32.
  world::TileMap[1 + (541 + 64 - 29) / 32][(100 + 47) / 32] = 3;
  player::InAir = false;
  player::VelocityY = 0;
  // A free step at the margin adds 3 to X and takes 3 off again. The wall cancels only the first
  // half, so X drops from 541 to 538 while the offset still goes from 29 to 26.
  game_.Frames(1, {.Right = true});
  EXPECT_EQ(game_.Player().X, 538.0);
  EXPECT_EQ(world::ScrollPixelX, 26);
  EXPECT_EQ(player::ViewShiftX, player::ShiftLeft);
}

TEST_F(PlayerTest, BothWalkKeysTurnTwiceAndEndWhereTheyStarted) {
  Settle();
  const double x = game_.Player().X;
  for (int step = 0; step < 5; ++step) {
    // The step left and the step right cancel out, and each turn restarts the animation, so X,
    // facing and pattern all end as they began.
    game_.Frames(1, {.Left = true, .Right = true});
    EXPECT_EQ(game_.Player().X, x);
    EXPECT_EQ(game_.Player().Facing, player::FacingRight);
    EXPECT_EQ(game_.Player().FirstFrame, 0);
    EXPECT_EQ(game_.Player().FramePos, 0.0) << "restarted in every step";
  }
}

TEST_F(PlayerTest, TurningShowsTheFirstPatternOfTheNewDirectionInThatFrame) {
  Settle();
  game_.Frames(7);  // the walk animation runs while standing
  EXPECT_GT(game_.Player().FramePos, 0.0);
  game_.Frames(1, {.Left = true});
  // The pattern shown is FirstFrame plus the whole part of FramePos. Exactly 13 therefore needs
  // the position to restart on the turn; a position of 1 or more carried over would show a later
  // pattern.
  EXPECT_EQ(game_.Player().FirstFrame + engine::Trunc(game_.Player().FramePos), 13);
  EXPECT_EQ(game_.Player().X, 100.0 - 3.0) << "turned and moved in the same step";
  game_.Frames(5, {.Left = true});
  game_.Frames(1, {.Right = true});
  EXPECT_EQ(game_.Player().FirstFrame + engine::Trunc(game_.Player().FramePos), 0);
}

TEST_F(PlayerTest, WalkAnimationWrapsAndTheHeadsUpNumberCyclesZeroToFour) {
  // One frame adds 0.072, three times FrameSpeed: 3.96 becomes 4.032, and taking off the four
  // patterns leaves 0.032.
  game_.Player().FramePos = 3.96;
  game_.Frame();
  EXPECT_NEAR(game_.Player().FramePos, 0.032, 1e-12);
  EXPECT_GE(game_.Player().FramePos, 0.0);
  std::vector<int64_t> shown;
  for (int step = 0; step < 60; ++step) {
    game_.Frame();
    // Rounding gives 4 for positions from about 3.5 up to the wrap, although the patterns
    // themselves only run from 0 to 3. Sixty frames add 4.32, enough for one full round and the
    // return to 0.
    const int64_t n = engine::Round(game_.Player().FramePos);
    if (shown.empty() || shown.back() != n) shown.push_back(n);
  }
  EXPECT_EQ(shown, (std::vector<int64_t>{0, 1, 2, 3, 4, 0}));
}

TEST_F(PlayerTest, WalkingOffALedgeFallsOnlyInTheNextStep) {
  Settle();
  // At scroll 0 the floor's first cell, column 0, lies at x -32..-1; the probe
  // below (Round(X) + 16) leaves it when X reaches -80.
  game_.Hold({.Left = true});
  // Sixty steps of 3 pixels lead from 100 to -80. The step that arrives there has already looked
  // for the floor, so InAir changes one frame later.
  while (game_.Player().X > -80) {
    game_.Frame();
    ASSERT_FALSE(InAir) << "X " << game_.Player().X;
  }
  EXPECT_EQ(game_.Player().X, -80.0);
  EXPECT_EQ(world::TileUnderViewPoint(-80 + 16, 320), 0) << "nothing below any more";
  game_.Frame();
  EXPECT_TRUE(InAir);
  EXPECT_EQ(VelocityY, 0.32) << "the fall starts from rest";
}

TEST_F(PlayerTest, RisingIntoATileBumpsTheHeadOnceAndFallsBack) {
  Settle();
  // A tile two cells above the standing player's head.
  const int64_t head_row = (engine::Round(game_.Player().Y)) / 32;
  const int64_t column = (100 + 48) / 32;
  // With Y at 272 the head is in row 8, so the tile goes into row 6 and its lower edge is at 224,
  // 48 pixels above the head and within reach of a two-step jump.
  world::TileMap[column][head_row - 2] = 3;
  game_.Frames(2, {.Jump = true});
  game_.Hold({});
  // The starting value of -1 fails the check below if no bump is ever heard.
  double velocity_after_bump = -1;
  for (int step = 0; step < 40; ++step) {
    const size_t before = sounds_.size();
    game_.Frame();
    if (sounds_.size() > before && sounds_.back() == "hitceiling") velocity_after_bump = VelocityY;
  }
  EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), "hitceiling"), 1);
  EXPECT_NEAR(velocity_after_bump, 0.32, 1e-15) << "the bump step already applies gravity";
  EXPECT_FALSE(InAir);
}

TEST_F(PlayerTest, StandingWithTheHeadInATileJumpsAndBumpsEveryStepWithoutLeaving) {
  Settle();
  const double ground = game_.Player().Y;
  world::TileMap[(100 + 48) / 32][engine::Round(ground) / 32] = 3;  // the head's cell
  // The jump and the bump both happen within one step, and the floor is still below when the next
  // begins, so three held steps give three pairs of sounds.
  game_.Frames(3, {.Jump = true});
  EXPECT_EQ(sounds_, (std::vector<std::string>{"jump", "hitceiling", "jump", "hitceiling", "jump",
                                               "hitceiling"}));
  EXPECT_FALSE(InAir);
  EXPECT_EQ(engine::Round(game_.Player().Y), engine::Round(ground));
}

TEST_F(PlayerTest, FallingForeverBelowTheMapStaysSafe) {
  ClearMap();
  // A ten-step cycle of speeds from 5.0 to 7.88 averages 6.44 a step, so 20000 steps fall roughly
  // 128800 pixels. Walking left meanwhile takes X far outside the map as well.
  game_.Frames(20000, {.Left = true});
  EXPECT_TRUE(InAir);
  EXPECT_GT(game_.Player().Y, 100000.0);
  EXPECT_TRUE(std::isfinite(game_.Player().Y));
}

}  // namespace
}  // namespace stickpuff::testing
