/*
 * Checks the sprite engine's draw order, move order, delayed freeing and culling through sprites
 * that write each move, draw and free to a shared log. A test creates sprites, calls MoveAll,
 * DrawAll or SweepDead, and compares the log with the lines it expects. Kill only marks a sprite;
 * SweepDead or the engine's destructor frees it, and that too writes to the log, so a log must
 * outlive its engine.
 */
#include "engine/sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stickpuff::engine {
namespace {

// Records what the engine does with it into a shared log.
class TLoggingSprite : public TSprite {
 public:
  TLoggingSprite(TSprite* parent, std::string name, std::vector<std::string>& log)
      : TSprite(parent), name_(std::move(name)), log_(log) {
    // With the 100 x 50 surface, this box size decides the edge cases of the culling test.
    Width = 10;
    Height = 10;
  }
  ~TLoggingSprite() override { log_.push_back("free " + name_); }

  // Runs inside MoveStep, so a test can kill or create sprites while MoveAll is still under way.
  std::function<void()> on_move;
  int moves = 0;

 protected:
  void MoveStep(int32_t count) override {
    ++moves;
    log_.push_back("move " + name_ + " " + std::to_string(count));
    if (on_move) on_move();
  }
  void DrawStep() override { log_.push_back("draw " + name_); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class SpriteEngineTest : public ::testing::Test {
 protected:
  SpriteEngineTest() : surface_(100, 50) { engine_.SetSurface(&surface_); }
  TLoggingSprite& Make(const std::string& name, int32_t z = 0) {
    auto& s = CreateSprite<TLoggingSprite>(engine_, name, log_);
    s.SetZ(z);
    return s;
  }
  // Drops earlier lines first, so the result holds this one drawing pass alone.
  std::vector<std::string> Drawn() {
    log_.clear();
    engine_.DrawAll();
    return log_;
  }
  // Declared before engine_: members are destroyed in reverse order, and the engine's sprites
  // still log their "free" lines as it goes.
  std::vector<std::string> log_;
  TSurface surface_;
  TSpriteEngine engine_;
};

TEST_F(SpriteEngineTest, DrawsInAscendingZWithTheNewestOfEqualZFirst) {
  Make("player", 100);
  Make("cloud1", 2);
  Make("cloud2", 2);
  Make("cloud3", 2);
  EXPECT_EQ(Drawn(),
            (std::vector<std::string>{"draw cloud3", "draw cloud2", "draw cloud1", "draw player"}));
}

TEST_F(SpriteEngineTest, SettingTheSameZKeepsThePlaceAndANewZReinserts) {
  auto& a = Make("a", 5);
  Make("b", 5);
  // Were this a re-insertion, a would move ahead of b, as it does below after a real change.
  a.SetZ(5);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"draw b", "draw a"}));
  a.SetZ(4);
  a.SetZ(5);  // re-inserted before b
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"draw a", "draw b"}));
}

TEST_F(SpriteEngineTest, MovesInCreationOrderWhateverTheZ) {
  Make("first", 100);
  Make("second", 2);
  engine_.MoveAll(3);
  EXPECT_EQ(log_, (std::vector<std::string>{"move first 3", "move second 3"}));
}

TEST_F(SpriteEngineTest, ASpriteKilledWhileMovingIsDrawnThatFrameAndFreedByTheNextSweep) {
  auto& doomed = Make("doomed");
  Make("other");
  doomed.on_move = [&] {
    // The sprite is killed from its own callback, so freeing it here would destroy the function
    // still running.
    doomed.Kill();
    doomed.Kill();
  };
  engine_.MoveAll(3);
  EXPECT_EQ(engine_.KillQueue().size(), 1u) << "a second Kill does nothing";
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"draw other", "draw doomed"}));
  log_.clear();
  engine_.SweepDead();
  EXPECT_EQ(log_, std::vector<std::string>{"free doomed"});
  EXPECT_EQ(engine_.MoveList().size(), 1u);
  EXPECT_EQ(Drawn(), std::vector<std::string>{"draw other"});
}

TEST_F(SpriteEngineTest, SweepFreesTheMostRecentlyMarkedFirst) {
  auto& a = Make("a");
  auto& b = Make("b");
  auto& c = Make("c");
  // The marking order b, c, a differs from creation order and its reverse, so only the queue read
  // backwards gives a, c, b.
  b.Kill();
  c.Kill();
  a.Kill();
  log_.clear();
  engine_.SweepDead();
  EXPECT_EQ(log_, (std::vector<std::string>{"free a", "free c", "free b"}));
  EXPECT_TRUE(engine_.MoveList().empty());
  EXPECT_TRUE(engine_.DrawList().empty());
}

TEST_F(SpriteEngineTest, ASpriteCreatedWhileMovingWaitsForTheNextPass) {
  auto& maker = Make("maker");
  TLoggingSprite* made = nullptr;
  maker.on_move = [&] {
    // The null check keeps the second MoveAll from making another sprite.
    if (made == nullptr) made = &CreateSprite<TLoggingSprite>(engine_, "made", log_);
  };
  engine_.MoveAll(3);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->moves, 0);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"draw made", "draw maker"}));
  engine_.MoveAll(3);
  EXPECT_EQ(made->moves, 1);
}

TEST_F(SpriteEngineTest, DrawsOnlyBoxesOverlappingTheRectangleTakenAtInitialisation) {
  const struct {
    double x, y;
    bool drawn;
  } cases[] = {
      // Trunc goes toward zero: X -9.5 gives left -9 and right 1 (Floor would give right 0);
      // X -10.5 gives left -10 and right 0, no pixel inside.
      {-9.9, 0, true}, {-10, 0, false}, {99.9, 0, true}, {100, 0, false}, {0, -9.5, true},
      {0, -10, false}, {0, 49, true},   {0, 50, false},  {-9.5, 0, true}, {-10.5, 0, false},
  };
  // X 99.9 truncates to left 99, the last column, and is drawn; X 100 starts just past it.
  for (const auto& c : cases) {
    std::vector<std::string> log;  // outlives the engine, which logs as it frees
    TSpriteEngine engine;
    engine.SetSurface(&surface_);
    auto& s = CreateSprite<TLoggingSprite>(engine, "s", log);
    s.X = c.x;
    s.Y = c.y;
    log.clear();
    engine.DrawAll();
    EXPECT_EQ(!log.empty(), c.drawn) << c.x << "," << c.y;
  }
  // A surface that grows later does not widen the engine's rectangle.
  auto& s = Make("right");
  // 120 lies inside the new width of 200 but outside the 100 the engine took in SetSurface.
  s.X = 120;
  surface_.SetSize(200, 50);
  EXPECT_EQ(Drawn(), std::vector<std::string>{});
}

TEST_F(SpriteEngineTest, FreeingTheEngineFreesEverySpriteIncludingMarkedOnes) {
  std::vector<std::string> log;
  {
    // The inner scope ends the engine before the log is read; b appearing once shows that a marked
    // sprite is not freed twice.
    TSpriteEngine engine;
    CreateSprite<TLoggingSprite>(engine, "a", log);
    CreateSprite<TLoggingSprite>(engine, "b", log).Kill();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"free b", "free a"}));
}

}  // namespace
}  // namespace stickpuff::engine
