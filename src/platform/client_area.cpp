/*
 * Prepare decides where the next frame lands and whether everything must be painted, and may offer
 * the client area's own memory to compose it in. Paint then copies what is not there already and
 * collects the rectangles to present. The two share the target, placement and flags, so one
 * Prepare serves one Paint; what Paint records at its end is what the next Prepare compares
 * against.
 */
#include "platform/client_area.h"

#include <cstddef>

namespace stickpuff::platform {
namespace {

bool SameArea(const TPixelTarget& a, const TPixelTarget& b) {
  return a.Pixels == b.Pixels && a.Pitch == b.Pitch && a.Width == b.Width && a.Height == b.Height;
}

}  // namespace

engine::TFramePlan TClientArea::Prepare(const TPixelTarget& client, int32_t frame_width,
                                        int32_t frame_height) {
  client_ = client;
  placement_ = PlaceView(client.Width, client.Height, frame_width, frame_height);
  // A resize can swap the pixel memory or move the frame, and either way what was painted before
  // no longer counts.
  paint_all_ = repaint_all_ || !SameArea(client, painted_client_) || !(placement_ == painted_);
  prepared_ = true;
  composed_in_ = nullptr;
  engine::TFramePlan plan;
  plan.RedrawAll = paint_all_;
  const TViewPlacement& p = placement_;
  const bool lands_whole = p.Scale == 1 && p.X >= 0 && p.Y >= 0 &&
                           p.X + frame_width <= client.Width && p.Y + frame_height <= client.Height;
  if (client.Pixels != nullptr && lands_whole && client.Pitch % sizeof(uint32_t) == 0) {
    // Pitch is in bytes and X in pixels, so rows are stepped as bytes first: X 10, Y 5 and pitch
    // 2560 give 5 * 2560 + 10 * 4 = 12840 bytes in.
    composed_in_ = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(client.Pixels) +
                                               static_cast<size_t>(p.Y) * client.Pitch) +
                   p.X;
    plan.Memory = composed_in_;
    plan.Pitch = client.Pitch / sizeof(uint32_t);
  }
  return plan;
}

const std::vector<engine::TRect>& TClientArea::Paint(const engine::TSurface& frame,
                                                     const engine::TDamage& damage) {
  if (!prepared_) {
    RepaintAll();
    Prepare(client_, frame.Width(), frame.Height());
  }
  prepared_ = false;
  changed_.clear();
  // Returning here leaves repaint_all_ as it was, so a full repaint asked for still waits for a
  // later frame.
  if (client_.Pixels == nullptr) return changed_;
  const engine::TRect client_rect{0, 0, client_.Width, client_.Height};
  // Composed in place, the frame is there already.
  const bool in_place = composed_in_ != nullptr && frame.Height() > 0 &&
                        frame.Row(0) == composed_in_ &&
                        frame.Pitch() * sizeof(uint32_t) == client_.Pitch;
  if (paint_all_ || damage.Whole()) {
    if (paint_all_) FillAround(placement_, client_);
    if (!in_place) CopyEnlarged(frame, placement_, client_);
    // A whole-frame change at an unmoved placement leaves the black alone, and only the frame's
    // own rectangle is reported, cut to the client area.
    const engine::TRect shown =
        paint_all_ ? client_rect
                   : EnlargedRect(placement_, frame.Bounds()).Intersection(client_rect);
    if (!shown.Empty()) changed_.push_back(shown);
  } else {
    for (const engine::TRect& part : damage.Rects()) {
      if (!in_place) CopyEnlarged(frame, part, placement_, client_);
      const engine::TRect shown = EnlargedRect(placement_, part).Intersection(client_rect);
      if (!shown.Empty()) changed_.push_back(shown);
    }
  }
  painted_client_ = client_;
  painted_ = placement_;
  repaint_all_ = false;
  paint_all_ = false;
  return changed_;
}

}  // namespace stickpuff::platform
