#pragma once
// What a window's client area shows, kept in the window's own 32-bit pixels:
// where each frame lands (view_scale.h), which parts of it are copied and
// enlarged there, when the black around it is painted, and which rectangles
// of the client area then have to go to the screen. A frame that lands
// unenlarged and whole is composed straight into the client area and copied
// nowhere. Pure pixel work, no SDL: the SDL window runs it on SDL's window
// surface, tests on memory of their own.

#include <cstdint>
#include <vector>

#include "engine/damage.h"
#include "engine/platform_interfaces.h"
#include "engine/surface.h"
#include "platform/view_scale.h"

namespace stickpuff::platform {

class TClientArea {
 public:
  // Before a frame of frame_width × frame_height is composed, with the client
  // area's pixels as they are now (a resize replaces them). Asks for the whole
  // frame when the client area is not the one painted last, the frame lands
  // elsewhere, or RepaintAll() was called; offers the client area's own
  // pixels when the frame lands there unenlarged and whole.
  engine::TFramePlan Prepare(const TPixelTarget& client, int32_t frame_width, int32_t frame_height);
  // Brings the client area up to `frame`, of which only `damage` changed
  // since the frame painted last (all of it when Prepare asked for that), and
  // returns the client area's rectangles that changed, to be sent to the
  // screen. Without a Prepare for this frame, it paints everything.
  const std::vector<engine::TRect>& Paint(const engine::TSurface& frame,
                                          const engine::TDamage& damage);
  // The next frame is painted whole, black around it included: the window
  // was uncovered or resized, so the screen may show anything.
  void RepaintAll() { repaint_all_ = true; }

  const TViewPlacement& Placement() const { return placement_; }

 private:
  TPixelTarget client_;
  TViewPlacement placement_;
  uint32_t* composed_in_ = nullptr;  // where Prepare offered to compose the frame
  bool prepared_ = false;
  bool paint_all_ = true;  // decided by Prepare
  bool repaint_all_ = true;
  // What was painted last.
  TPixelTarget painted_client_;
  TViewPlacement painted_;
  std::vector<engine::TRect> changed_;
};

}  // namespace stickpuff::platform
