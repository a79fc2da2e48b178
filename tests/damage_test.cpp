// The damaged rectangles of a frame: whatever is marked stays covered, cut
// to the frame, in a few rectangles that never share a pixel.

#include "engine/damage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace stickpuff::engine {
namespace {

constexpr TRect kFrame{0, 0, 632, 453};

// Counts, for every pixel of the frame, how many of the damage's rectangles hold it.
std::vector<int> Coverage(const TDamage& damage) {
  std::vector<int> count(static_cast<size_t>(kFrame.Width()) * kFrame.Height(), 0);
  for (const TRect& r : damage.Rects()) {
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x)
        ++count[static_cast<size_t>(y) * kFrame.Width() + x];
  }
  return count;
}

TEST(Damage, RandomMarksStayCoveredInAFewDisjointRectanglesInsideTheFrame) {
  std::mt19937 random(17);
  for (int round = 0; round < 60; ++round) {
    TDamage damage(kFrame);
    std::vector<TRect> marked;
    const int marks = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < marks; ++i) {
      // Sprite-sized and row-sized marks, some reaching out of the frame.
      const int32_t x = static_cast<int32_t>(random() % 760) - 64;
      const int32_t y = static_cast<int32_t>(random() % 560) - 64;
      const bool row = random() % 4 == 0;
      const TRect r{x, y, row ? x + 700 : x + 1 + static_cast<int32_t>(random() % 48),
                    y + 1 + static_cast<int32_t>(random() % (row ? 32 : 48))};
      marked.push_back(r);
      damage.Add(r);
    }
    SCOPED_TRACE(round);
    ASSERT_LE(damage.Rects().size(), TDamage::kMostRects);
    const std::vector<int> count = Coverage(damage);
    for (const TRect& r : damage.Rects()) ASSERT_TRUE(kFrame.Contains(r));
    for (int v : count) ASSERT_LE(v, 1) << "two rectangles share a pixel";
    for (const TRect& r : marked) {
      const TRect inside = r.Intersection(kFrame);
      for (int32_t y = inside.Top; y < inside.Bottom; ++y)
        for (int32_t x = inside.Left; x < inside.Right; ++x)
          ASSERT_EQ(count[static_cast<size_t>(y) * kFrame.Width() + x], 1) << x << "," << y;
    }
  }
}

TEST(Damage, MergesWhatOverlapsOrLiesCloseAndKeepsApartWhatLiesFar) {
  TDamage damage(kFrame);
  damage.Add({100, 272, 132, 320});  // a sprite where it was
  damage.Add({103, 272, 135, 320});  // and where it is
  damage.Add({0, 0, 90, 27});        // the heads-up text far away
  ASSERT_EQ(damage.Rects().size(), 2u);
  EXPECT_EQ(damage.Area(), 35 * 48 + 90 * 27);
  damage.Add({0, 320, 632, 352});  // a row of tiles under the sprite: too wide to take it in
  EXPECT_EQ(damage.Rects().size(), 3u);
  damage.Add({0, 288, 632, 320});  // the row above: one with the row below and the sprite
  ASSERT_EQ(damage.Rects().size(), 2u);
  EXPECT_EQ(damage.Area(), 632 * 80 + 90 * 27);  // rows 272 to 352 across the frame
  EXPECT_FALSE(damage.Whole());
}

TEST(Damage, NothingOutsideTheFrameAndTheWholeFrameIsWhole) {
  TDamage damage(kFrame);
  damage.Add({-50, -50, 0, 100});
  damage.Add({632, 0, 700, 453});
  damage.Add({10, 10, 10, 40});  // no width
  EXPECT_TRUE(damage.Empty());
  damage.Add({-10, -10, 1000, 1000});
  EXPECT_TRUE(damage.Whole());
  EXPECT_EQ(damage.Rects(), std::vector<TRect>{kFrame});
  TDamage all(kFrame);
  all.Add({5, 5, 20, 20});
  all.AddAll();
  EXPECT_TRUE(all.Whole());
  EXPECT_EQ(all.Rects(), std::vector<TRect>{kFrame});
}

TEST(RectParts, WhatLiesOutsideAHoleInAtMostFourDisjointPieces) {
  const struct {
    const char* what;
    TRect rect, hole;
    int64_t outside;
  } cases[] = {
      {"inside the sky: nothing", {10, 10, 100, 100}, {0, 0, 640, 480}, 0},
      {"a larger surface around the sky",
       {0, 0, 700, 520},
       {0, 0, 640, 480},
       700 * 520 - 640 * 480},
      {"apart from the hole: all of it", {700, 0, 720, 10}, {0, 0, 640, 480}, 200},
      {"a hole in the middle", {0, 0, 10, 10}, {3, 3, 5, 6}, 100 - 6},
  };
  for (const auto& c : cases) {
    int64_t area = 0;
    std::vector<TRect> pieces;
    ForEachPartOutside(c.rect, c.hole, [&](const TRect& piece) {
      EXPECT_TRUE(c.rect.Contains(piece)) << c.what;
      EXPECT_FALSE(piece.Overlaps(c.hole)) << c.what;
      for (const TRect& other : pieces) EXPECT_FALSE(piece.Overlaps(other)) << c.what;
      pieces.push_back(piece);
      area += piece.Area();
    });
    EXPECT_EQ(area, c.outside) << c.what;
    EXPECT_LE(pieces.size(), 4u) << c.what;
  }
}

}  // namespace
}  // namespace stickpuff::engine
