// The drawing surface: filling (the byte-fill shortcut and the general path
// leave the same thing), the clip that every kind of drawing keeps inside, and
// memory lent by a window, which drawing fills row by row without touching
// what lies between the rows.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/canvas.h"
#include "engine/picture.h"
#include "engine/surface.h"

namespace stickpuff::engine {
namespace {

TEST(SurfaceFill, EveryPixelTakesTheColour) {
  // Uniform bytes (black, white, 0x01010101) take the byte fill; the rest do not.
  const TPixel colours[] = {0x00000000u, 0xFFFFFFFFu, 0x01010101u,
                            0x00FFFFFFu, 0x00123456u, 0x12121200u};
  for (const TPixel colour : colours) {
    SCOPED_TRACE(colour);
    TSurface surface(7, 3);  // an odd width, so no row is a multiple of a wide store
    surface.Fill(0x00ABCDEFu);
    surface.Fill(colour);
    for (int32_t y = 0; y < surface.Height(); ++y) {
      for (int32_t x = 0; x < surface.Width(); ++x) ASSERT_EQ(surface.At(x, y), colour);
    }
  }
}

// Every pixel covered by a mask: a box of text.
class TBoxFont final : public IFontRasterizer {
 public:
  TTextMask Render(std::string_view text, int32_t pixel_height) override {
    const int32_t width = static_cast<int32_t>(text.size()) * 10;
    return {width, pixel_height,
            std::vector<uint8_t>(static_cast<size_t>(width) * pixel_height, 255)};
  }
};

constexpr TPixel kPaper = 0x00A0A0A0;
constexpr TPixel kInk = 0x00102030;
constexpr TPixel kBetweenRows = 0x00BADBAD;

// Fills the surface, draws an opaque 8 x 8 picture over all of it and writes
// text over its corner, all with the clip `clip`.
void DrawEverything(TSurface& surface, const TRect& clip) {
  TPictureCollectionItem block;
  block.Picture = {8, 8, std::vector<TPixel>(64, kInk)};
  block.Restore();
  TBoxFont font;
  TCanvas canvas(font);
  canvas.BrushStyle = TBrushStyle::bsClear;
  canvas.Font.Color = 0x00FFFFFF;
  surface.SetClip(clip);
  surface.Fill(kPaper);
  block.Draw(surface, -2, -3, 0);
  canvas.Bind(surface);
  canvas.TextOut(5, 4, "ab");
  surface.ClearClip();
}

TEST(SurfaceClip, FillPicturesAndTextChangeNothingOutsideTheClip) {
  const TRect clips[] = {
      {2, 1, 7, 6}, {0, 0, 1, 1}, {-5, -5, 3, 40}, {6, 9, 6, 12}, {0, 0, 30, 20}};
  for (const TRect& clip : clips) {
    TSurface whole(30, 20);
    DrawEverything(whole, whole.Bounds());
    TSurface clipped(30, 20);
    clipped.Fill(kBetweenRows);
    DrawEverything(clipped, clip);
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < 30; ++x) {
        const bool inside = clip.Intersection(whole.Bounds()).Contains({x, y, x + 1, y + 1});
        ASSERT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : kBetweenRows)
            << "clip " << clip.Left << "," << clip.Top << " at " << x << "," << y;
      }
    }
  }
}

TEST(SurfaceMemory, LentMemoryIsDrawnRowByRowAndTheSurfaceGoesBackToItsOwn) {
  TSurface own(30, 20);
  DrawEverything(own, own.Bounds());
  const size_t pitch = 37;
  std::vector<TPixel> lent(pitch * 20, kBetweenRows);
  TSurface surface(30, 20);
  surface.Fill(0x00123456);
  surface.UseMemory(lent.data(), pitch);
  EXPECT_FALSE(surface.UsesOwnMemory());
  DrawEverything(surface, surface.Bounds());
  for (int32_t y = 0; y < 20; ++y) {
    for (size_t x = 0; x < pitch; ++x) {
      const TPixel expected = x < 30 ? own.At(static_cast<int32_t>(x), y) : kBetweenRows;
      ASSERT_EQ(lent[y * pitch + x], expected) << x << "," << y;
    }
  }
  EXPECT_EQ(surface.CopyPixels(), own.CopyPixels());
  surface.UseOwnMemory();
  EXPECT_TRUE(surface.UsesOwnMemory());
  EXPECT_EQ(surface.At(29, 19), 0x00123456u) << "its own memory kept what it held";
  surface.UseMemory(lent.data(), pitch);
  const TSurface copy = surface;
  EXPECT_TRUE(copy.UsesOwnMemory());
  EXPECT_EQ(copy.CopyPixels(), own.CopyPixels());
  surface.SetSize(4, 4);
  EXPECT_TRUE(surface.UsesOwnMemory());
  EXPECT_EQ(surface.Clip(), (TRect{0, 0, 4, 4}));
}

}  // namespace
}  // namespace stickpuff::engine
