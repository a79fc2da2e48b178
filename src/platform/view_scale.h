#pragma once
// Where a frame lands in a window's client area when the window is larger than
// the frame (a scaled window, fullscreen): enlarged by the largest whole
// factor that fits, nearest neighbour, centred on black. Pure pixel work, no
// SDL, shared by every back end that shows frames in a window.

#include <cstddef>
#include <cstdint>

#include "engine/surface.h"

namespace stickpuff::platform {

struct TViewPlacement {
  int32_t Scale = 1;
  int32_t X = 0;  // the enlarged frame's top-left corner in the client area;
  int32_t Y = 0;  // negative when the client area is smaller than the frame
  int32_t Width = 0;
  int32_t Height = 0;

  bool operator==(const TViewPlacement&) const = default;
};

// The largest whole scale, at least 1, at which a frame of frame_width ×
// frame_height fits a client area of client_width × client_height, centred
// (an odd leftover pixel goes right and below).
TViewPlacement PlaceView(int32_t client_width, int32_t client_height, int32_t frame_width,
                         int32_t frame_height);

// 32-bit pixels in 0x00RRGGBB order, `pitch` bytes from one row to the next.
struct TPixelTarget {
  uint32_t* Pixels = nullptr;
  size_t Pitch = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// Copies `frame` into `target` as `placement` says: every pixel becomes a
// Scale × Scale block. What falls outside the target is cut away; pixels
// outside the placed frame are left as they are.
void CopyEnlarged(const engine::TSurface& frame, const TViewPlacement& placement,
                  const TPixelTarget& target);
// The same for the part `part` of the frame alone.
void CopyEnlarged(const engine::TSurface& frame, const engine::TRect& part,
                  const TViewPlacement& placement, const TPixelTarget& target);

// The frame's pixel under the client area's point (x, y), such as where the
// pointer is: outside the frame's bounds when the point is on the black
// around it.
struct TViewPoint {
  int32_t X = 0;
  int32_t Y = 0;

  bool operator==(const TViewPoint&) const = default;
};
TViewPoint ViewPointAt(const TViewPlacement& placement, int32_t x, int32_t y);

// Where the frame's rectangle `part` lands in the client area, enlarged.
engine::TRect EnlargedRect(const TViewPlacement& placement, const engine::TRect& part);

// Fills the parts of `target` outside the placed frame with black.
void FillAround(const TViewPlacement& placement, const TPixelTarget& target);

}  // namespace stickpuff::platform
