// The stored picture reader: what it decodes, and every kind of damaged input
// it must refuse with "DIB is invalid" without reading past the data.

#include <gtest/gtest.h>

#include "case_names.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/component_error.h"
#include "engine/dib.h"

namespace stickpuff::engine {
namespace {

using TBytes = std::vector<uint8_t>;

// Writes the low byte first, as the reader expects: Put32(b, 5, 40) stores 40, 0, 0, 0 at offsets
// 5 to 8. Indexing doesn't grow the vector, so at + 4 must not exceed its size.
void Put32(TBytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(TBytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A stored picture of `width` x `height` whose pixel (x, y), counted from the
// top, has red x, green y and blue 7, in the layout the game stores.
TBytes StoredPicture(int32_t width, int32_t height) {
  // Rounds a row's three bytes per pixel up to a multiple of four: width 3 needs 9 bytes and takes
  // 12, width 4 needs 12 and gets no padding.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  // Pixels start at offset 45: one length byte, four name bytes and a 40-byte header.
  TBytes b(45 + stride * height, 0xEE);  // 0xEE: padding must never be read as a pixel
  b[0] = 4;
  b[1] = 'T', b[2] = 'D', b[3] = 'I', b[4] = 'B';
  // Clears the filler from the header, so fields not set below, such as the compression at 21 and
  // the colour count at 37, read as zero. The range ends before 45 and leaves the row padding at
  // 0xEE.
  std::fill(b.begin() + 5, b.begin() + 45, 0);
  Put32(b, 5, 40);
  Put32(b, 9, static_cast<uint32_t>(width));
  Put32(b, 13, static_cast<uint32_t>(height));
  Put16(b, 17, 1);
  Put16(b, 19, 24);
  Put32(b, 25, static_cast<uint32_t>(stride * height));
  for (int32_t y = 0; y < height; ++y) {
    // For 3 x 2, the top row y = 0 starts at 45 + 12 = 57 and y = 1 at 45.
    uint8_t* row =
        b.data() + 45 + stride * static_cast<size_t>(height - 1 - y);  // bottom row first
    for (int32_t x = 0; x < width; ++x) {
      row[3 * x] = 7;
      row[3 * x + 1] = static_cast<uint8_t>(y);
      row[3 * x + 2] = static_cast<uint8_t>(x);
    }
  }
  return b;
}

// The widths cover each possible padding: 4 has none, 1 and 5 have one byte, 2 has two and 3 has
// three.
TEST(ReadDIB, DecodesBottomUpBgrRowsWithPaddingIntoTopDownRgb) {
  for (const auto& [w, h] :
       std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 3}, {3, 2}, {4, 1}, {5, 4}}) {
    const TDIB dib = ReadDIB(StoredPicture(w, h));
    ASSERT_EQ(dib.Width, w);
    ASSERT_EQ(dib.Height, h);
    // Must be fatal, since the loops below index Pixels by the expected size.
    ASSERT_EQ(dib.Pixels.size(), static_cast<size_t>(w * h));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        ASSERT_EQ(dib.Pixels[y * w + x],
                  RGBPixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7))
            << w << "x" << h << " at " << x << "," << y;
  }
}

TEST(ReadDIB, TakesAnImageSizeOfZeroAndIgnoresBytesAfterThePixels) {
  TBytes b = StoredPicture(3, 2);
  Put32(b, 25, 0);  // "not given", as uncompressed bitmaps may store it
  b.push_back(1);
  b.push_back(2);
  const TDIB dib = ReadDIB(b);
  EXPECT_EQ(dib.Width, 3);
  // Index 5 is the last pixel, 1 * 3 + 2, so x is 2 and y is 1.
  EXPECT_EQ(dib.Pixels[5], RGBPixel(2, 1, 7));
}

// One way to spoil a valid picture in place. Name also labels the generated test.
struct TDamage {
  const char* Name;
  std::function<void(TBytes&)> Apply;
};
// Test names and failure messages show the damage, not the bytes.
void PrintTo(const TDamage& d, std::ostream* os) {
  *os << d.Name;
}

class ReadDIBRefuses : public ::testing::TestWithParam<TDamage> {};

TEST_P(ReadDIBRefuses, WithDIBIsInvalid) {
  TBytes b = StoredPicture(3, 2);  // stride 12, 24 pixel bytes
  GetParam().Apply(b);
  // A normal return reaches FAIL, which ends the test. An exception of another type isn't caught
  // here, so the framework reports it as a failure too.
  try {
    (void)ReadDIB(b);
    FAIL() << GetParam().Name << " was accepted";
  } catch (const EComponentError& e) {
    EXPECT_STREQ(e.what(), "DIB is invalid") << GetParam().Name;
  }
}

// Image sizes 23 and 48 lie on either side of the right 24. The huge sizes set that field to 0, so
// a mismatch there can't be the reason for refusal. In 32 bits, 0x40000000 squared times 3 wraps
// to 0, and 0x55555556 * 3 wraps to 2, a padded row of 4 bytes that the 24 present would satisfy.
// The checks must therefore hold without wrapping.
INSTANTIATE_TEST_SUITE_P(
    DamagedPictures, ReadDIBRefuses,
    ::testing::Values(
        TDamage{"empty", [](TBytes& b) { b.clear(); }},
        TDamage{"only the class name", [](TBytes& b) { b.resize(5); }},
        TDamage{"header cut short", [](TBytes& b) { b.resize(44); }},
        TDamage{"name length 5", [](TBytes& b) { b[0] = 5; }},
        TDamage{"class TBMP", [](TBytes& b) { b[2] = 'B', b[3] = 'M', b[4] = 'P'; }},
        TDamage{"header size 12", [](TBytes& b) { Put32(b, 5, 12); }},
        TDamage{"header size 124", [](TBytes& b) { Put32(b, 5, 124); }},
        TDamage{"width 0", [](TBytes& b) { Put32(b, 9, 0); }},
        TDamage{"width -3", [](TBytes& b) { Put32(b, 9, static_cast<uint32_t>(-3)); }},
        TDamage{"height 0", [](TBytes& b) { Put32(b, 13, 0); }},
        TDamage{"height -2 (top-down)", [](TBytes& b) { Put32(b, 13, static_cast<uint32_t>(-2)); }},
        TDamage{"2 planes", [](TBytes& b) { Put16(b, 17, 2); }},
        TDamage{"8 bits", [](TBytes& b) { Put16(b, 19, 8); }},
        TDamage{"32 bits", [](TBytes& b) { Put16(b, 19, 32); }},
        TDamage{"run-length compressed", [](TBytes& b) { Put32(b, 21, 1); }},
        TDamage{"bit fields", [](TBytes& b) { Put32(b, 21, 3); }},
        TDamage{"image size one short", [](TBytes& b) { Put32(b, 25, 23); }},
        TDamage{"image size larger than the rows", [](TBytes& b) { Put32(b, 25, 48); }},
        TDamage{"a colour table", [](TBytes& b) { Put32(b, 37, 2); }},
        TDamage{"last pixel byte missing", [](TBytes& b) { b.pop_back(); }},
        TDamage{"no pixels at all", [](TBytes& b) { b.resize(45); }},
        TDamage{"width 2^31-1", [](TBytes& b) { Put32(b, 9, 0x7FFFFFFF), Put32(b, 25, 0); }},
        TDamage{"height 2^31-1", [](TBytes& b) { Put32(b, 13, 0x7FFFFFFF), Put32(b, 25, 0); }},
        TDamage{
            "both huge, image size wrapping to 0 in 32 bits",
            [](TBytes& b) { Put32(b, 9, 0x40000000), Put32(b, 13, 0x40000000), Put32(b, 25, 0); }},
        TDamage{"width whose row overflows 32 bits",
                [](TBytes& b) { Put32(b, 9, 0x55555556), Put32(b, 13, 1), Put32(b, 25, 0); }}),
    stickpuff::testing::TCaseName());

}  // namespace
}  // namespace stickpuff::engine
