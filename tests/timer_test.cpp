#include "engine/dx_timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace stickpuff::engine {
namespace {

class TimerTest : public ::testing::Test {
 protected:
  TimerTest() {
    clock_.now = 5000;
    timer_.OnTimer = [this](uint32_t lag) { lags_.push_back(lag); };
    timer_.Interval = 16;
    timer_.SetEnabled(true);
  }
  void At(uint32_t ms_after_start) {
    clock_.now = 5000 + ms_after_start;
    timer_.Check();
  }
  TManualClock clock_;
  TDXTimer timer_{clock_};
  std::vector<uint32_t> lags_;
};

TEST_F(TimerTest, FirstTickComesSixteenMillisecondsAfterStart) {
  At(0);
  At(15);
  EXPECT_TRUE(lags_.empty());
  At(16);
  EXPECT_EQ(lags_, std::vector<uint32_t>{1});
  At(31);  // the spacing is counted from the last tick, not from a schedule
  EXPECT_EQ(lags_.size(), 1u);
}

TEST_F(TimerTest, LagCountIsTheTimeSinceTheLastTickOverTheInterval) {
  At(16);
  At(116);  // 100 ms later
  ASSERT_EQ(lags_.size(), 2u);
  EXPECT_EQ(lags_[1], 6u);
  EXPECT_EQ(timer_.LagCount(), 6u);
}

TEST_F(TimerTest, TickRateIsZeroUntilTheFirstWindowEndsThenRounded) {
  uint32_t t = 0;
  while (t + 16 < 1000) {
    t += 16;
    At(t);
    EXPECT_EQ(timer_.TickRate(), 0u) << "at " << t;
  }
  t += 16;  // 62 ticks, the 63rd at 1008 ms: 63000 / 1008 = 62.5, a tie that goes to 62
  At(t);
  EXPECT_EQ(t, 1008u);
  EXPECT_EQ(timer_.TickRate(), 62u);
}

TEST(TickRate, RoundsHalfToEven) {
  const struct {
    uint32_t ticks, elapsed, rate;
  } cases[] = {{63, 1008, 62}, {61, 1000, 61}, {125, 2000, 62}, {127, 2032, 62}, {3, 2000, 2},
               {5, 2000, 2},   {7, 2000, 4},   {61, 1001, 61},  {0, 1000, 0},    {60, 1001, 60}};
  for (const auto& c : cases) {
    EXPECT_EQ(MeasureTickRate(c.ticks, c.elapsed), c.rate) << c.ticks << " ticks in " << c.elapsed;
  }
}

TEST_F(TimerTest, DeactivationStopsChecksAndActivationRestartsFromNow) {
  At(16);
  timer_.SetApplicationActive(false);
  EXPECT_FALSE(timer_.Running());
  At(500);
  EXPECT_EQ(lags_.size(), 1u);
  timer_.SetApplicationActive(true);  // at 500: the spacing restarts here
  At(500);
  At(515);
  EXPECT_EQ(lags_.size(), 1u);
  At(516);
  EXPECT_EQ(lags_.size(), 2u);
  EXPECT_EQ(lags_[1], 1u) << "no catching up after a pause";
}

TEST_F(TimerTest, ActivationKeepsTheTicksCountedAndRestartsTheWindow) {
  for (uint32_t t = 16; t <= 160; t += 16) At(t);  // 10 ticks
  timer_.SetApplicationActive(false);
  clock_.now = 5000 + 10000;
  timer_.SetApplicationActive(true);                    // the window restarts at 10000 ms
  for (uint32_t t = 10016; t <= 11008; t += 16) At(t);  // 63 more ticks, the last at 11008
  // The 10 ticks from before the pause count in the first window: 73 ticks in 1008 ms.
  EXPECT_EQ(timer_.TickRate(), MeasureTickRate(73, 1008));
  EXPECT_EQ(timer_.TickRate(), 72u);
}

TEST_F(TimerTest, DisabledTimerNeverTicksAndRestartsFromNowWhenEnabled) {
  timer_.SetEnabled(false);
  At(1000);
  EXPECT_TRUE(lags_.empty());
  timer_.SetEnabled(true);
  At(1015);
  EXPECT_TRUE(lags_.empty());
  At(1016);
  EXPECT_EQ(lags_.size(), 1u);
}

TEST(TimerClock, SpacingSurvivesTheMillisecondClockWrapping) {
  TManualClock clock;
  clock.now = 0xFFFFFFF0u;
  TDXTimer timer(clock);
  int ticks = 0;
  timer.OnTimer = [&](uint32_t) { ++ticks; };
  timer.Interval = 16;
  timer.SetEnabled(true);
  clock.now = 0xFFFFFFFFu;
  timer.Check();
  EXPECT_EQ(ticks, 0);
  clock.now = 0;  // 16 ms after the start, across the wrap
  timer.Check();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timer.MillisecondsUntilDue(), 16u);
}

}  // namespace
}  // namespace stickpuff::engine
