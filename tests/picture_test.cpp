/*
 * Draws small patterns cut from a hand-made sheet onto a 5 × 4 surface and compares single pixels,
 * then looks up entries in an image list by name. A sheet passes through three steps: its fields
 * are set, Restore cuts the picture into patterns, and Draw copies one of them, leaving out
 * key-coloured pixels while transparency is on. The fixture restores its sheet and fills the
 * surface in its constructor, so a test that builds a sheet of its own has to call Restore itself.
 */
#include "engine/picture.h"

#include <gtest/gtest.h>

#include "engine/component_error.h"
#include "engine/dx_image_list.h"

namespace stickpuff::engine {
namespace {

constexpr TPixel kBlue = RGBPixel(0, 0, 255);
constexpr TPixel kBackground = RGBPixel(1, 2, 3);

// An 8 × 2 sheet of 2 × 2 patterns: pattern 0 wholly key blue, 1 and 3 opaque,
// 2 with two keyed pixels on a diagonal; every other pixel's value names its place.
TPictureCollectionItem SmallSheet() {
  TPictureCollectionItem item;
  item.Name = "sheet";
  item.PatternWidth = 2;
  item.PatternHeight = 2;
  item.Picture = {8, 2, std::vector<TPixel>(16)};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x)
      item.Picture.Pixels[y * 8 + x] =
          RGBPixel(10, static_cast<uint8_t>(x), static_cast<uint8_t>(y));
  // Indices are y * 8 + x: 0, 1, 8 and 9 cover pattern 0, 4 is (4, 0) and 13 is (5, 1).
  for (int i : {0, 1, 8, 9, 4, 13}) item.Picture.Pixels[i] = kBlue;
  item.SetTransparent(true);
  // The key holds blue in its high byte, so 0x00FF0000 matches kBlue.
  item.SetTransparentColor(0x00FF0000);
  return item;
}

class PictureTest : public ::testing::Test {
 protected:
  PictureTest() : sheet_(SmallSheet()), dest_(5, 4) {
    sheet_.Restore();
    dest_.Fill(kBackground);
  }
  TPictureCollectionItem sheet_;
  TSurface dest_;
};

TEST_F(PictureTest, CutsPatternsRowByRow) {
  EXPECT_EQ(sheet_.PatternCount(), 4);
  sheet_.Draw(dest_, 0, 0, 1);
  EXPECT_EQ(dest_.At(0, 0), RGBPixel(10, 2, 0));
  EXPECT_EQ(dest_.At(1, 1), RGBPixel(10, 3, 1));
}

TEST_F(PictureTest, SkipsBetweenPatternsCountInThePitch) {
  TPictureCollectionItem item = SmallSheet();
  item.SkipWidth = 1;  // pitch 3: (8 + 1) div 3 = 3 columns, at x 0, 3 and 6
  item.Restore();
  EXPECT_EQ(item.PatternCount(), 3);
  item.Draw(dest_, 0, 0, 1);  // sheet pixels (3..4, 0..1); (4, 0) is keyed
  EXPECT_EQ(dest_.At(0, 0), RGBPixel(10, 3, 0));
  EXPECT_EQ(dest_.At(1, 0), kBackground);
  EXPECT_EQ(dest_.At(0, 1), RGBPixel(10, 3, 1));
  EXPECT_EQ(dest_.At(1, 1), RGBPixel(10, 4, 1));
}

TEST_F(PictureTest, KeyColourPixelsAreLeftOut) {
  sheet_.Draw(dest_, 0, 0, 0);
  for (TPixel p : dest_.CopyPixels())
    EXPECT_EQ(p, kBackground) << "a wholly keyed pattern changes nothing";
  // Pattern 2 starts at sheet x 4, so its keyed pixels (4, 0) and (5, 1) fall on (0, 0) and (1,
  // 1).
  sheet_.Draw(dest_, 0, 0, 2);
  EXPECT_EQ(dest_.At(0, 0), kBackground);
  EXPECT_EQ(dest_.At(1, 0), RGBPixel(10, 5, 0));
  EXPECT_EQ(dest_.At(0, 1), RGBPixel(10, 4, 1));
  EXPECT_EQ(dest_.At(1, 1), kBackground);
}

TEST_F(PictureTest, ChangingTheKeyAppliesToBuiltPatternsAtOnce) {
  sheet_.SetTransparentColor(0x00000000);  // black: nothing in the sheet
  sheet_.Draw(dest_, 0, 0, 0);
  EXPECT_EQ(dest_.At(0, 0), kBlue);
  sheet_.SetTransparent(false);
  sheet_.SetTransparentColor(0x00FF0000);
  // Drawn at x 2, clear of the first draw, so the blue found there can only come from this call.
  sheet_.Draw(dest_, 2, 0, 0);
  EXPECT_EQ(dest_.At(2, 0), kBlue) << "an opaque entry copies every pixel";
}

TEST_F(PictureTest, ClipsOnAllFourSidesAndAllowsNegativePositions) {
  const struct {
    int x, y;
    int expect_x, expect_y;  // where the pattern's bottom-right pixel (10,3,1) lands, if inside
  } cases[] = {{-1, 0, 0, 1}, {0, -1, 1, 0}, {4, 0, -1, -1}, {3, 3, 4, 4}, {-1, -1, 0, 0}};
  for (const auto& c : cases) {
    TSurface dest(5, 4);
    dest.Fill(kBackground);
    sheet_.Draw(dest, c.x, c.y, 1);
    int changed = 0;
    // Pattern 1 holds no keyed pixel and none equal to the background, so the count is exactly the
    // visible area: at (-1, 0) that is 1 × 2 = 2.
    for (TPixel p : dest.CopyPixels()) changed += p != kBackground ? 1 : 0;
    const int visible_w = std::min(c.x + 2, 5) - std::max(c.x, 0);
    const int visible_h = std::min(c.y + 2, 4) - std::max(c.y, 0);
    EXPECT_EQ(changed, std::max(visible_w, 0) * std::max(visible_h, 0)) << c.x << "," << c.y;
    // Bottom-right pixels off the surface are skipped: (4, 0) is marked with -1, and (3, 3) would
    // put it in row 4 of a surface with rows 0 to 3.
    if (c.expect_x >= 0 && c.expect_x < 5 && c.expect_y < 4) {
      EXPECT_EQ(dest.At(c.expect_x, c.expect_y), RGBPixel(10, 3, 1)) << c.x << "," << c.y;
    }
  }
  // The first four positions miss the surface by exactly one pattern; at INT32_MAX, x + 2 no
  // longer fits in 32 bits.
  for (const auto& [x, y] :
       {std::pair{-2, 0}, {5, 0}, {0, -2}, {0, 4}, {INT32_MIN, INT32_MIN}, {INT32_MAX, 0}}) {
    TSurface dest(5, 4);
    dest.Fill(kBackground);
    sheet_.Draw(dest, x, y, 1);
    for (TPixel p : dest.CopyPixels()) ASSERT_EQ(p, kBackground) << x << "," << y;
  }
}

TEST_F(PictureTest, PatternsOutsideTheRangeOrNotYetBuiltDrawNothing) {
  for (int pattern : {-1, 4, 60, INT32_MAX, INT32_MIN}) sheet_.Draw(dest_, 0, 0, pattern);
  TPictureCollectionItem unbuilt = SmallSheet();
  unbuilt.Draw(dest_, 0, 0, 1);
  for (TPixel p : dest_.CopyPixels()) EXPECT_EQ(p, kBackground);
}

TEST(PictureSize, WidthAndHeightFallBackToThePictureWhenPatternSizeIsZero) {
  TPictureCollectionItem whole;
  whole.Picture = {6, 3, std::vector<TPixel>(18, 7)};
  EXPECT_EQ(whole.Width(), 6);
  EXPECT_EQ(whole.Height(), 3);
  whole.Restore();
  EXPECT_EQ(whole.PatternCount(), 1);
  whole.PatternHeight = 1;  // width matches, height does not: cut into 1 × 3 rows
  whole.Restore();
  EXPECT_EQ(whole.PatternCount(), 3);
}

TEST(ImageList, FindsEntriesWithoutRegardToCaseAndReportsMissingNames) {
  TDXImageList list;
  for (const char* name : {"sky", "player", "tiles", "fartcloud"}) {
    TPictureCollectionItem item;
    item.Name = name;
    list.Add(std::move(item));
  }
  // Comparing addresses shows that Find returns the list's own entry, not a copy.
  EXPECT_EQ(&list.Find("TILES"), &list[2]);
  EXPECT_EQ(&list.Find("FartCloud"), &list[3]);
  EXPECT_EQ(&list.Find("sky"), &list[0]);
  try {
    list.Find("clouds");
    FAIL() << "no error for a missing name";
  } catch (const EComponentError& error) {
    EXPECT_STREQ(error.what(), "Image 'clouds' not found");
  }
}

TEST(ImageList, DuplicateNamesFindTheFirstEntry) {
  TDXImageList list;
  for (int i = 0; i < 40; ++i) {
    TPictureCollectionItem item;
    item.Name = i % 2 == 0 ? "Same" : "other" + std::to_string(i);
    // The width serves as a tag for the index, telling the twenty entries named "Same" apart.
    item.PatternWidth = i;
    list.Add(std::move(item));
  }
  EXPECT_EQ(list.Find("same").PatternWidth, 0);
  EXPECT_EQ(list.Find("OTHER39").PatternWidth, 39);
}

}  // namespace
}  // namespace stickpuff::engine
