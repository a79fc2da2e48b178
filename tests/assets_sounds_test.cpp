// The five stored sounds as a player hears them: each starts at once and ends
// without a click, the three farts differ in pitch, the jump rises, the bump
// dies away quickly.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "assets/stored_design.h"
#include "headless_game.h"

namespace stickpuff::assets {
namespace {

class StoredSounds : public ::testing::Test {
 protected:
  const std::vector<uint8_t>& Samples(const char* name) {
    return game_.form->DXWaveList1.FindWave(name).Wave.Samples;
  }
  testing::THeadlessGame game_;
};

double Rms(const std::vector<uint8_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += (s[i] - 128.0) * (s[i] - 128.0);
  return std::sqrt(sum / double(to - from));
}

// The repetition rate of s[from, from + 1024) in Hz, by autocorrelation over
// periods of 25 Hz to 1000 Hz: the shortest period that repeats nearly as well
// as the best one, so that twice the period does not count as the pitch.
double Pitch(const std::vector<uint8_t>& s, size_t from) {
  constexpr size_t kWindow = 1024, kShortest = 11, kLongest = 441;
  std::vector<double> c(kLongest + 2, 0);
  for (size_t lag = kShortest - 1; lag <= kLongest + 1; ++lag)
    for (size_t i = from; i < from + kWindow; ++i) c[lag] += (s[i] - 128.0) * (s[i + lag] - 128.0);
  const double best = *std::max_element(c.begin() + kShortest, c.begin() + kLongest + 1);
  for (size_t lag = kShortest; lag <= kLongest; ++lag)
    if (c[lag] >= 0.85 * best && c[lag] >= c[lag - 1] && c[lag] >= c[lag + 1])
      return 11025.0 / double(lag);
  return 0;
}

TEST_F(StoredSounds, EverySoundStartsWithinEightMillisecondsAndEndsWithoutAClick) {
  for (const char* name : {"fart1", "fart2", "fart3", "jump", "hitceiling"}) {
    const std::vector<uint8_t>& s = Samples(name);
    SCOPED_TRACE(name);
    // 8 ms at 11025 per second: 88 samples.
    int loudest = 0;
    for (size_t i = 0; i < 88; ++i) loudest = std::max(loudest, std::abs(s[i] - 128));
    EXPECT_GE(loudest, 40) << "no silent lead-in";
    // Silence at both ends, reached gradually: no jump from or to silence.
    EXPECT_LE(std::abs(s.front() - 128), 1);
    EXPECT_LE(std::abs(s.back() - 128), 1);
    for (size_t i = 1; i < 8; ++i) {
      EXPECT_LE(std::abs(s[i] - s[i - 1]), 24) << "step at the start, sample " << i;
      EXPECT_LE(std::abs(s[s.size() - i] - s[s.size() - i - 1]), 8)
          << "step at the end, sample " << i;
    }
    EXPECT_GE(Rms(s, 0, s.size()), 8.0) << "audible as a whole";
  }
}

TEST_F(StoredSounds, TheThreeFartsAreLowBuzzesOfClearlyDifferentPitch) {
  const double fart1 = Pitch(Samples("fart1"), 2000);
  const double fart2 = Pitch(Samples("fart2"), 1500);
  const double fart3 = Pitch(Samples("fart3"), 2000);
  EXPECT_GT(fart1, 70);
  EXPECT_LT(fart1, 120);
  EXPECT_GT(fart2, 150) << "the squeaky one";
  EXPECT_LT(fart2, 320);
  EXPECT_GT(fart3, 35);
  EXPECT_LT(fart3, 70) << "the deep one";
}

TEST_F(StoredSounds, TheJumpRisesAndTheBumpDiesAwayQuickly) {
  const std::vector<uint8_t>& jump = Samples("jump");
  const double early = Pitch(jump, 400), late = Pitch(jump, 5000);
  EXPECT_GT(late, early * 1.5) << early << " Hz then " << late << " Hz";
  const std::vector<uint8_t>& bump = Samples("hitceiling");
  EXPECT_LT(Rms(bump, bump.size() / 2, bump.size()), Rms(bump, 0, bump.size() / 4) / 4);
}

}  // namespace
}  // namespace stickpuff::assets
