// The client area as the window paints it: where a frame is composed, when
// everything must be drawn and painted again, and which rectangles of the
// client area go to the screen.

#include "platform/client_area.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace stickpuff::platform {
namespace {

using engine::TRect;

// A client area of its own memory, rows `pitch` pixels apart.
struct TClient {
  // Members are initialised in the order they are declared, so pitch_pixels must stay first: the
  // other two are computed from it. The target's pitch is in bytes, four to a pixel. The target
  // points into pixels, so a copied TClient would still paint the first one's memory.
  TClient(int32_t width, int32_t height, size_t pitch = 0)
      : pitch_pixels(pitch != 0 ? pitch : static_cast<size_t>(width)),
        pixels(pitch_pixels * height, 0x00C0FFEE),
        target{pixels.data(), pitch_pixels * 4, width, height} {}
  size_t pitch_pixels;
  std::vector<uint32_t> pixels;
  TPixelTarget target;
};

TEST(ClientArea, ComposesInTheClientAreaWhereTheFrameLandsUnenlargedAndWhole) {
  const struct {
    const char* what;
    int32_t width, height;
    size_t pitch;
    // At 1x a frame of 632 by 453 in 1000 by 700 starts at x (1000 - 632) / 2 = 184 and y (700 -
    // 453) / 2 = 123, with the half pixel dropped.
    int32_t offset;  // of the offered memory from the client area's first pixel; -1: none
  } cases[] = {
      {"the stored size", 632, 453, 0, 0},
      {"rows wider than the window", 632, 453, 640, 0},
      {"a larger window at 1x: centred", 1000, 700, 0, 123 * 1000 + 184},
      {"2x: enlarged, so not", 1264, 906, 0, -1},
      {"a smaller window cuts the frame: not", 600, 400, 0, -1},
  };
  for (const auto& c : cases) {
    TClient client(c.width, c.height, c.pitch);
    TClientArea area;
    const engine::TFramePlan plan = area.Prepare(client.target, 632, 453);
    if (c.offset < 0) {
      EXPECT_EQ(plan.Memory, nullptr) << c.what;
    } else {
      EXPECT_EQ(plan.Memory, client.pixels.data() + c.offset) << c.what;
      EXPECT_EQ(plan.Pitch, client.pitch_pixels) << c.what;
    }
  }
}

TEST(ClientArea, EverythingIsDrawnAfterAnExposeANewClientAreaOrANewPlace) {
  TClient client(632, 453);
  TClientArea area;
  engine::TSurface frame(632, 453);
  engine::TDamage nothing(frame.Bounds());
  // Prepares and paints one frame; returns whether everything was asked for.
  const auto frame_asks_all = [&](const TPixelTarget& target, int32_t w, int32_t h) {
    const bool all = area.Prepare(target, w, h).RedrawAll;
    area.Paint(frame, nothing);
    return all;
  };
  EXPECT_TRUE(frame_asks_all(client.target, 632, 453)) << "the first frame";
  EXPECT_FALSE(frame_asks_all(client.target, 632, 453)) << "the same window again";
  area.RepaintAll();
  EXPECT_TRUE(frame_asks_all(client.target, 632, 453)) << "after an expose";
  TClient resized(1264, 906);
  EXPECT_TRUE(frame_asks_all(resized.target, 632, 453)) << "a new client area";
  EXPECT_FALSE(frame_asks_all(resized.target, 632, 453));
  // At 2x the 600 columns cover 1200 of the 1264, leaving 32 at each side, so the frame's place
  // changes although the client area doesn't.
  EXPECT_TRUE(frame_asks_all(resized.target, 600, 453)) << "a frame of another size";
}

TEST(ClientArea, SendsTheDamagedRectanglesEnlargedAndPlaced) {
  // The largest whole enlargement that fits is 2x, since 3 * 453 is more than 1080. The margins
  // are (1920 - 1264) / 2 = 328 and (1080 - 906) / 2 = 87.
  TClient client(1920, 1080);  // fullscreen: 2x at (328, 87)
  TClientArea area;
  engine::TSurface frame(632, 453);
  engine::TDamage damage(frame.Bounds());
  ASSERT_TRUE(area.Prepare(client.target, 632, 453).RedrawAll);
  EXPECT_EQ(area.Paint(frame, damage), (std::vector<TRect>{{0, 0, 1920, 1080}}))
      << "the first frame: all of the client area, black around it included";
  damage.Add({100, 200, 132, 248});
  damage.Add({0, 0, 90, 27});
  ASSERT_FALSE(area.Prepare(client.target, 632, 453).RedrawAll);
  // Each edge is doubled and moved by the margin: left 100 * 2 + 328 = 528, top 200 * 2 + 87 =
  // 487. The rectangles come back in the order they were added.
  EXPECT_EQ(area.Paint(frame, damage),
            (std::vector<TRect>{{528, 487, 592, 583}, {328, 87, 508, 141}}));
  ASSERT_FALSE(area.Prepare(client.target, 632, 453).RedrawAll);
  EXPECT_TRUE(area.Paint(frame, engine::TDamage(frame.Bounds())).empty())
      << "nothing changed, nothing to send";
}

TEST(ClientArea, AFrameComposedInPlaceIsNotCopiedOverItself) {
  TClient client(1000, 700);
  TClientArea area;
  const engine::TFramePlan plan = area.Prepare(client.target, 632, 453);
  ASSERT_NE(plan.Memory, nullptr);
  engine::TSurface frame(632, 453);
  // From here the frame draws straight into the client's pixels, so Fill alone changes them. Paint
  // is left with the black margin and the rectangles to report.
  frame.UseMemory(plan.Memory, plan.Pitch);
  frame.Fill(0x00445566);
  engine::TDamage damage(frame.Bounds());
  damage.AddAll();
  EXPECT_EQ(area.Paint(frame, damage), (std::vector<TRect>{{0, 0, 1000, 700}}));
  EXPECT_EQ(client.pixels[0], 0u) << "black around the frame";
  EXPECT_EQ(client.pixels[123 * 1000 + 184], 0x00445566u);
  // The next frame changes a corner of itself, in place.
  ASSERT_EQ(area.Prepare(client.target, 632, 453).Memory, plan.Memory);
  // The clip keeps Fill to the 10 by 10 corner, which at 1x ends at 184 + 10 and 123 + 10 in the
  // client area.
  frame.SetClip({0, 0, 10, 10});
  frame.Fill(0x00778899);
  engine::TDamage corner(frame.Bounds());
  corner.Add({0, 0, 10, 10});
  EXPECT_EQ(area.Paint(frame, corner), (std::vector<TRect>{{184, 123, 194, 133}}));
  EXPECT_EQ(client.pixels[123 * 1000 + 184], 0x00778899u);
}

}  // namespace
}  // namespace stickpuff::platform
