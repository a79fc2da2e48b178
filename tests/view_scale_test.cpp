// The enlarged view: where a frame lands in a larger or smaller client area,
// and that every frame pixel becomes a whole block of window pixels.

#include "platform/view_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/surface.h"

namespace stickpuff::platform {
namespace {

// The scale is the smaller of the two whole quotients, but at least 1. For 1920 x 1080 that is
// min(1920 / 632, 1080 / 453) = min(3, 2) = 2. The offset is half the leftover: (1920 - 1264) / 2
// = 328 and (1080 - 906) / 2 = 87.
TEST(ViewPlacement, LargestWholeScaleThatFitsCentred) {
  const struct {
    const char* what;
    int32_t client_width, client_height;
    // Halves are rounded towards zero on both sides of it. A leftover of 81 gives 40, with the
    // spare pixel on the far side, and 400 - 453 = -53 gives -26, not -27.
    TViewPlacement expected;
  } cases[] = {
      {"the stored size", 632, 453, {1, 0, 0, 632, 453}},
      {"a --scale 2 window", 1264, 906, {2, 0, 0, 1264, 906}},
      {"a --scale 8 window", 5056, 3624, {8, 0, 0, 5056, 3624}},
      {"1920 x 1080 fullscreen: 2x, centred", 1920, 1080, {2, 328, 87, 1264, 906}},
      {"2560 x 1440 fullscreen: height allows 3x, width allows 4x",
       2560,
       1440,
       {3, 332, 40, 1896, 1359}},
      {"3840 x 2160: 4x by height", 3840, 2160, {4, 656, 174, 2528, 1812}},
      {"one pixel short of 2x keeps 1x", 1263, 906, {1, 315, 226, 632, 453}},
      {"an odd leftover pixel goes right", 633, 453, {1, 0, 0, 632, 453}},
      {"a smaller window cuts both sides", 600, 400, {1, -16, -26, 632, 453}},
      {"no client area at all", 0, 0, {1, -316, -226, 632, 453}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceView(c.client_width, c.client_height, 632, 453), c.expected) << c.what;
  }
}

// The pointer over the window: the frame pixel it is over, through the same
// placement the frame is shown with, and outside the frame on the black around it.
TEST(ViewPlacement, PointerLandsOnTheFramePixelUnderIt) {
  // The way back has to round down, not towards zero. Window x 327 lies one pixel left of the
  // frame, and -1 / 2 must give -1, since 0 would count as the first frame column. In the same way
  // y 0 gives -87 / 2 = -44. Points beyond the frame are not clamped: 1264 / 2 = 632 is one past
  // the last column, 631.
  const TViewPlacement doubled_in_fullscreen = PlaceView(1920, 1080, 632, 453);  // 2x at (328, 87)
  const TViewPlacement cut = PlaceView(600, 400, 632, 453);                      // 1x at (-16, -26)
  const struct {
    const char* what;
    TViewPlacement placement;
    int32_t x, y;
    TViewPoint expected;
  } cases[] = {
      {"1x, the frame's corner", PlaceView(632, 453, 632, 453), 0, 0, {0, 0}},
      {"1x, the last pixel", PlaceView(632, 453, 632, 453), 631, 452, {631, 452}},
      {"2x, the first block's both pixels", doubled_in_fullscreen, 329, 88, {0, 0}},
      {"2x, the next block", doubled_in_fullscreen, 330, 89, {1, 1}},
      {"2x, the last block", doubled_in_fullscreen, 328 + 1263, 87 + 905, {631, 452}},
      {"2x, on the black left of and above the frame", doubled_in_fullscreen, 327, 86, {-1, -1}},
      {"2x, far left on the black", doubled_in_fullscreen, 0, 0, {-164, -44}},
      {"2x, on the black right of and below the frame",
       doubled_in_fullscreen,
       328 + 1264,
       87 + 906,
       {632, 453}},
      {"a cut frame: the window's corner is inside it", cut, 0, 0, {16, 26}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ViewPointAt(c.placement, c.x, c.y), c.expected) << c.what;
  }
}

// A frame whose every pixel differs from its neighbours, so a misplaced copy shows.
engine::TSurface PatternFrame(int32_t width, int32_t height) {
  engine::TSurface frame(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // In the 13 x 7 frame used below no two pixels are alike: a whole row spans 12 * 7919 =
      // 95028, less than the 104729 between rows. The mask keeps the top byte zero.
      frame.Row(y)[x] = static_cast<engine::TPixel>((x * 7919 + y * 104729) & 0xFFFFFF);
    }
  }
  return frame;
}

// Its top byte is not zero, so it can equal neither a pattern pixel nor the black fill, and a
// pixel that was written by mistake always shows.
constexpr uint32_t kUntouched = 0xDEADBEEF;

// A window's memory with a target that points into it. A copy would keep pointing at the first
// one's pixels, so the tests build it in place.
struct TWindowPixels {
  // The pitch is given in pixels, while the target wants bytes, hence the 4 per pixel.
  TWindowPixels(int32_t width, int32_t height, int32_t pitch_pixels)
      : pixels(static_cast<size_t>(pitch_pixels) * height, kUntouched),
        target{pixels.data(), static_cast<size_t>(pitch_pixels) * 4, width, height},
        pitch(pitch_pixels) {}
  // Not checked against the width, so the padding from `width` up to `pitch` can be read as well.
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * pitch + x]; }

  // Must stay declared before `target`: members are set up in this order, and `target` takes the
  // address of these pixels.
  std::vector<uint32_t> pixels;
  TPixelTarget target;
  int32_t pitch;
};

TEST(ViewCopy, EveryFramePixelBecomesAWholeBlockAndNothingElseIsWritten) {
  // The whole frame, then parts of it alone (what a frame changed).
  const engine::TRect parts[] = {{0, 0, 13, 7}, {3, 2, 8, 6}, {0, 5, 13, 7}, {12, 0, 13, 1}};
  const engine::TSurface frame = PatternFrame(13, 7);
  const struct {
    const char* what;
    int32_t width, height;
    TViewPlacement placement;
  } cases[] = {
      {"1x, same size", 13, 7, {1, 0, 0, 13, 7}},
      {"2x, same size", 26, 14, {2, 0, 0, 26, 14}},
      {"2x, centred with a border", 31, 18, {2, 2, 2, 26, 14}},
      {"3x", 39, 21, {3, 0, 0, 39, 21}},
      {"4x", 52, 28, {4, 0, 0, 52, 28}},
      {"5x, not one of the common scales", 70, 40, {5, 2, 2, 65, 35}},
      {"1x, cut on every side", 9, 5, {1, -2, -1, 13, 7}},
      {"3x, cut mid-block on the left and the top", 30, 17, {3, -4, -2, 39, 21}},
      {"2x, cut mid-block on the right and the bottom", 23, 11, {2, 0, 0, 26, 14}},
      {"2x, wholly outside", 10, 10, {2, 12, 0, 26, 14}},
  };
  for (const auto& c : cases) {
    for (const engine::TRect& part : parts) {
      SCOPED_TRACE(std::string(c.what) + ", part from " + std::to_string(part.Left) + "," +
                   std::to_string(part.Top));
      TWindowPixels window(c.width, c.height, c.width + 3);  // rows padded, as SDL's may be
      // The whole frame goes through the overload that takes no part, so both forms are held to
      // the same expectation.
      if (part == frame.Bounds()) {
        CopyEnlarged(frame, c.placement, window.target);
      } else {
        CopyEnlarged(frame, part, c.placement, window.target);
      }
      const TViewPlacement& p = c.placement;
      const int32_t s = p.Scale;
      for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
          // The area a part should cover in window pixels, worked out without clipping: the loops
          // visit only pixels in the window, so cut frames need no special case. A frame placed at
          // x 12 in a window 10 wide leaves every pixel untouched.
          const bool inside = x >= p.X + part.Left * s && x < p.X + part.Right * s &&
                              y >= p.Y + part.Top * s && y < p.Y + part.Bottom * s;
          // Inside the area the differences are never negative, so plain division finds the block.
          // At 3x placed at (-4, -2), window pixel (0, 0) shows frame pixel (4 / 3, 2 / 3) = (1,
          // 0).
          const uint32_t expected = inside ? frame.At((x - p.X) / s, (y - p.Y) / s) : kUntouched;
          ASSERT_EQ(window.At(x, y), expected) << "at (" << x << ", " << y << ")";
        }
        // A copy that clips at the pitch rather than the width would spill into these three
        // pixels.
        for (int32_t x = c.width; x < window.pitch; ++x) {
          ASSERT_EQ(window.At(x, y), kUntouched) << "padding at (" << x << ", " << y << ")";
        }
      }
    }
  }
}

TEST(ViewCopy, FillAroundBlackensAllButTheFrame) {
  // The centred case has four borders of 2, 3, 3 and 1 pixels (left, right, top, bottom), none of
  // them empty. In the other two the frame covers the whole window, so nothing may be filled.
  const struct {
    const char* what;
    int32_t width, height;
    TViewPlacement placement;
  } cases[] = {
      {"centred", 31, 18, {2, 2, 3, 26, 14}},
      {"frame fills the window", 26, 14, {2, 0, 0, 26, 14}},
      {"frame larger than the window", 9, 5, {1, -2, -1, 13, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TWindowPixels window(c.width, c.height, c.width);
    FillAround(c.placement, window.target);
    const TViewPlacement& p = c.placement;
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        const bool inside = x >= p.X && x < p.X + p.Width && y >= p.Y && y < p.Y + p.Height;
        // The frame's area must keep its old pixels, so filling after a copy does not wipe the
        // picture.
        ASSERT_EQ(window.At(x, y), inside ? kUntouched : 0u) << "at (" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace
}  // namespace stickpuff::platform
