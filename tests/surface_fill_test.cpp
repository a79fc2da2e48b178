// Filling the drawing surface: the byte-fill shortcut and the general path
// must leave the same thing, every pixel the colour asked for.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace stickpuff::engine
