// Farts and fart clouds through whole frames of the real game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clouds/farts.h"
#include "clouds/random.h"
#include "engine/rounding.h"
#include "headless_game.h"

namespace stickpuff::testing {
namespace {

using clouds::Tfarts;

class CloudsTest : public ::testing::Test {
 protected:
  CloudsTest() {
    game_.Frames(40);  // the player falls from the set-up position and stands on the floor
    sounds_.clear();
  }

  // The engine owns the sprites, so the pointers hold only until it frees them. A killed cloud
  // stays in the move list, and so in this count, until the next frame.
  std::vector<Tfarts*> Clouds() {
    std::vector<Tfarts*> clouds;
    for (const auto& sprite : game_.Engine().MoveList()) {
      if (auto* cloud = dynamic_cast<Tfarts*>(sprite.get())) clouds.push_back(cloud);
    }
    return clouds;
  }

  // A cloud made the way the release makes it, at a chosen place.
  Tfarts& PlaceCloud(double x, double y, int32_t heading) {
    auto& cloud = engine::CreateSprite<Tfarts>(game_.Engine());
    cloud.Image = &game_.form->DXImageList1.Find("fartcloud");
    cloud.Width = 32;
    cloud.Height = 32;
    cloud.X = x;
    cloud.Y = y;
    cloud.SetZ(2);
    cloud.Heading = heading;
    cloud.LifeLeft = clouds::CloudLife;
    cloud.FrameCount = 2;
    cloud.Looping = true;
    cloud.FrameSpeed = 0.024;
    return cloud;
  }

  THeadlessGame game_;
  // Bound to a list inside game_, so it must be declared after it.
  std::vector<std::string>& sounds_ = game_.started_waves;
};

// Heading 0 drifts left and 1 drifts right. cloud_dx is the cloud's start measured from the
// player's X.
struct TFacingCase {
  bool face_left;
  int32_t first_frame;
  double cloud_dx;
  int32_t heading;
};

class FartFacing : public CloudsTest, public ::testing::WithParamInterface<TFacingCase> {};

TEST_P(FartFacing, ReleasesOneSoundAndOneCloudInTheFortiethMove) {
  const TFacingCase c = GetParam();
  // One move to the left turns the player round. x is read after it, because walking may change
  // it.
  if (c.face_left) game_.Frames(1, {.Left = true});
  const double x = game_.Player().X;
  game_.Frames(1, {.Fart = true});  // the trigger, at the end of this move
  game_.Hold({});
  EXPECT_TRUE(game_.Player().Farting);
  EXPECT_EQ(game_.Player().FirstFrame, c.first_frame);
  for (int move = 1; move <= 39; ++move) {
    game_.Frame();
    ASSERT_TRUE(sounds_.empty()) << "move " << move;
    ASSERT_TRUE(Clouds().empty());
    // FramePos passes 3 on its way up without ever equalling it, so exactly 3.0 marks the stopped
    // animation.
    ASSERT_NE(game_.Player().FramePos, 3.0);
  }
  const double y = game_.Player().Y;
  game_.Frame();
  EXPECT_EQ(game_.Player().FramePos, 3.0);
  EXPECT_EQ(game_.Player().FrameSpeed, 0.0);
  EXPECT_FALSE(game_.Player().Farting);
  EXPECT_FALSE(game_.Player().CloudPending);
  ASSERT_EQ(sounds_.size(), 1u);
  const std::vector<Tfarts*> clouds = Clouds();
  ASSERT_EQ(clouds.size(), 1u);
  EXPECT_EQ(clouds[0]->X, x + c.cloud_dx);
  EXPECT_EQ(clouds[0]->Y, y + 20.0);
  EXPECT_EQ(clouds[0]->Heading, c.heading);
  EXPECT_EQ(clouds[0]->LifeLeft, 350);
  EXPECT_EQ(clouds[0]->Z(), 2);
  // The last fart pattern stays on screen.
  EXPECT_EQ(game_.Player().FirstFrame + engine::Trunc(game_.Player().FramePos), c.first_frame + 3);
}

INSTANTIATE_TEST_SUITE_P(BothFacings, FartFacing,
                         ::testing::Values(TFacingCase{true, 20, 0.0, 0},
                                           TFacingCase{false, 24, 16.0, 1}));

TEST_F(CloudsTest, FartAnimationNeverHitsThreeBeforeItStops) {
  game_.Frames(1, {.Fart = true});
  game_.Hold({});
  for (int move = 1; move <= 39; ++move) game_.Frame();
  // Thirty-nine steps of 0.102 make 3.978, and a fortieth would pass 4, the end of the four
  // patterns. The tolerance allows for the rounding of repeated addition.
  EXPECT_NEAR(game_.Player().FramePos, 3.978, 1e-12);
}

TEST_F(CloudsTest, HeldFartRepeatsEveryFortyOneMovesWithOneSoundAndCloudEach) {
  game_.Hold({.Fart = true});
  std::vector<int> release_moves;
  for (int move = 1; move <= 41 * 3; ++move) {
    const size_t before = sounds_.size();
    game_.Frame();
    if (sounds_.size() > before) release_moves.push_back(move);
  }
  // Move 1 triggers, and the fortieth move after it, number 41, releases. The held key triggers
  // again in move 42, whose fortieth follower is 82. A cloud lasts far longer than 123 moves, so
  // all three are still there.
  EXPECT_EQ(release_moves, (std::vector<int>{41, 82, 123}));
  EXPECT_EQ(Clouds().size(), 3u);
}

TEST_F(CloudsTest, WalkAndJumpDoNothingDuringAFart) {
  game_.Frames(1, {.Fart = true});
  const double x = game_.Player().X;
  const double y = game_.Player().Y;
  // These 38 moves end before the release in the fortieth, so an empty sound list means that
  // neither a jump nor a fart was heard.
  game_.Frames(38, {.Left = true, .Jump = true});
  EXPECT_EQ(game_.Player().X, x);
  EXPECT_EQ(game_.Player().Y, y);
  EXPECT_EQ(game_.Player().Facing, player::FacingRight);
  EXPECT_FALSE(player::InAir);
  EXPECT_TRUE(sounds_.empty());
}

TEST_F(CloudsTest, AFartStartedInMidAirKeepsFallingAndLands) {
  world::TileMap[(100 + 48) / 32][4] = 0;  // nothing changes the floor; fall from higher up
  game_.Player().Y = 100;
  game_.Frames(1, {.Fart = true});
  EXPECT_TRUE(player::InAir);
  game_.Frames(40, {});
  EXPECT_FALSE(player::InAir);
  EXPECT_EQ(engine::Round(game_.Player().Y), 272);
  EXPECT_EQ(Clouds().size(), 1u);
}

TEST_F(CloudsTest, JumpAndFartTogetherGiveAHop) {
  const double ground = game_.Player().Y;
  game_.Frames(1, {.Jump = true, .Fart = true});
  EXPECT_NEAR(ground - game_.Player().Y, 8.68, 1e-9);
  double highest = game_.Player().Y;
  for (int move = 2; move <= 39; ++move) {
    game_.Frame();
    // Y grows downwards, so the smallest Y is the highest point. It stays at the first move's
    // 8.68, so the rise is over after that one move.
    highest = std::min(highest, game_.Player().Y);
  }
  EXPECT_NEAR(ground - highest, 8.68, 1e-9);
  EXPECT_FALSE(player::InAir);
  EXPECT_EQ(sounds_, std::vector<std::string>{"jump"});
}

TEST_F(CloudsTest, FirstTenFartSoundsOfARunFollowTheGenerator) {
  game_.Hold({.Fart = true});
  game_.Frames(41 * 10);
  // Each name is a pick of Random(3) plus one: the picks 0, 0, 2 from seed zero, as in the next
  // test, give fart1, fart1, fart3. Ten cycles of 41 moves give exactly ten sounds.
  EXPECT_EQ(sounds_, (std::vector<std::string>{"fart1", "fart1", "fart3", "fart1", "fart1", "fart3",
                                               "fart1", "fart1", "fart2", "fart2"}));
}

TEST(RandomSource, IndicesFromSeedZero) {
  // The seed is shared by the whole program, so it is set here and not left to whatever an earlier
  // test drew.
  clouds::RandSeed = 0;
  std::vector<int32_t> picks;
  for (int i = 0; i < 12; ++i) picks.push_back(clouds::Random(3));
  EXPECT_EQ(picks, (std::vector<int32_t>{0, 0, 2, 0, 0, 2, 0, 0, 1, 1, 0, 1}));
}

TEST_F(CloudsTest, ACloudIsDrawnInThreeHundredFiftyTwoFramesAndFreedInTheNext) {
  game_.Frames(1, {.Fart = true});
  game_.Hold({});
  game_.Frames(39);
  game_.Frame();  // the release: the cloud is drawn in this frame at its start
  ASSERT_EQ(Clouds().size(), 1u);
  Tfarts* cloud = Clouds()[0];
  // The release frame counts as the first. The limit of 400 ends the loop if the cloud never goes,
  // and the pointer is read only after Clouds() shows that the cloud still exists.
  int frames_present = 1;
  while (!Clouds().empty() && frames_present < 400) {
    game_.Frame();
    if (!Clouds().empty()) {
      ++frames_present;
      ASSERT_LT(cloud->X, 632.0) << "in the view, so drawn";
    }
  }
  EXPECT_EQ(frames_present, 352);
}

TEST_F(CloudsTest, CloudsKeepTheirPlaceInTheWorldWhileTheViewScrolls) {
  // Without tiles no wall turns a cloud, so its own drift stays at 1 a move.
  world::TileMap = {};
  player::InAir = false;
  game_.Player().X = 520;
  auto& ahead = PlaceCloud(300, 50, 1);
  auto& behind = PlaceCloud(200, 60, 0);
  int wraps = 0;
  for (int move = 0; move < 40; ++move) {
    const double a = ahead.X;
    const double b = behind.X;
    const int32_t old_pixel = world::ScrollPixelX;
    game_.Frames(1, {.Right = true});
    const bool scrolled = player::ViewShiftX == player::ShiftLeft;
    // ScrollPixelX falls while the view scrolls this way, so a rise marks a wrap.
    if (scrolled && world::ScrollPixelX > old_pixel) ++wraps;
    // A scroll takes 3 off a cloud's view position. One heading right then ends at a + 1 - 3, two
    // further left on the screen.
    EXPECT_EQ(ahead.X, a + 1 - (scrolled ? 3 : 0)) << "move " << move;
    EXPECT_EQ(behind.X, b - 1 - (scrolled ? 3 : 0)) << "move " << move;
  }
  EXPECT_GE(wraps, 2) << "the wraps, where the tiles move by less, are covered";
}

TEST_F(CloudsTest, CloudsTurnAtWalls) {
  world::TileMap = {};
  // At scroll 0 view x maps to column (x + 32) div 32. Tiles at columns 5 and 10, row 3.
  world::TileMap[5][3] = 3;
  world::TileMap[10][3] = 3;
  auto& right = PlaceCloud(255, 100, 1);  // X + 32 reaches column 10 after drifting to 256
  auto& both = PlaceCloud(140, 100, 1);   // left (column 5) and right both solid
  // Column (140 + 1 + 64) / 32 = 6 is the wall on the right, while (141 + 32) / 32 gives column 5
  // on the left, so the cloud is between two walls from its first move.
  world::TileMap[(140 + 1 + 32 + 32) / 32][3] = 3;
  game_.Hold({});
  game_.Frame();
  EXPECT_EQ(right.X, 256.0);
  EXPECT_EQ(right.Heading, 0) << "turned at the wall to the right";
  game_.Frame();
  EXPECT_EQ(right.X, 255.0) << "drifts back from the next move on";
  EXPECT_EQ(both.Heading, 1) << "both walls: ends every move heading right";
}

TEST_F(CloudsTest, LeavingTheViewOnTheLeftOrFarOutOnTheRight) {
  world::TileMap = {};
  const struct {
    double start;
    int32_t heading;
    bool kept;
  } cases[] = {
      {0.5, 0, true},      // -0.5 rounds to 0
      {0.4, 0, false},     // -0.6 rounds to -1
      {3199.5, 1, true},   // 3200.5 rounds to the even 3200
      {3199.6, 1, false},  // 3200.6 rounds to 3201
  };
  std::vector<Tfarts*> clouds;
  for (const auto& c : cases) clouds.push_back(&PlaceCloud(c.start, 10, c.heading));
  game_.Frame();
  for (size_t i = 0; i < clouds.size(); ++i)
    EXPECT_EQ(clouds[i]->Killed(), !cases[i].kept) << cases[i].start;
  // The first frame only marks clouds as killed, which keeps the pointers above valid; the second
  // one frees them.
  game_.Frame();
  EXPECT_EQ(Clouds().size(), 2u);
}

TEST_F(CloudsTest, OlderCloudsAreDrawnOverNewerOnesAndThePlayerOverAll) {
  auto& older = PlaceCloud(300, 100, 1);
  auto& newer = PlaceCloud(300, 100, 1);
  // No frame is run, as making a sprite puts it in the draw list at once. With equal Z the newer
  // one comes earlier in the list, so it is drawn first and ends up underneath.
  const auto& order = game_.Engine().DrawList();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], &newer);
  EXPECT_EQ(order[1], &older);
  EXPECT_EQ(order[2], &game_.Player());
}

}  // namespace
}  // namespace stickpuff::testing
