/*
 * Owns the drawing surface's life, from creation at the control's size to its binding for text,
 * and judges each frame whether the old pixels still count. Several events raise one shared flag,
 * redraw_all_, and BeginFrame reads and clears it, so a frame begun must be drawn in full when it
 * returns true. Flip then hands the finished surface to the presenter.
 */
#include "engine/dx_draw.h"

#include "engine/component_error.h"
#include "engine/dx_image_list.h"
#include "engine/sprite.h"

namespace stickpuff::engine {

void TDXDraw::SetControlSize(int32_t width, int32_t height) {
  control_width_ = width;
  control_height_ = height;
  if (initialized_ && (surface_.Width() != width || surface_.Height() != height)) {
    surface_.SetSize(width, height);
    redraw_all_ = true;
  }
}

void TDXDraw::Initialize() {
  if (initialized_) return;
  if (control_width_ <= 0 || control_height_ <= 0) {
    throw EComponentError(
        "The drawing surface could not be created: the window has no client area");
  }
  surface_.SetSize(control_width_, control_height_);
  initialized_ = true;
  redraw_all_ = true;
  // The engines get the surface before the handler runs, so the handler may already use it.
  // Pictures come last, which also builds those the handler adds.
  for (TSpriteEngine* engine : engines_) engine->SetSurface(&surface_);
  if (OnInitialize) OnInitialize();
  for (TDXImageList* list : image_lists_) list->Restore();
}

void TDXDraw::Finalize() {
  if (!initialized_) return;
  // The handler runs first, while patterns and surface are still in place.
  if (OnFinalize) OnFinalize();
  for (TDXImageList* list : image_lists_) list->Finalize();
  for (TSpriteEngine* engine : engines_) engine->SetSurface(nullptr);
  canvas_.Release();
  initialized_ = false;
}

bool TDXDraw::CanDraw() {
  if (!initialized_) return false;
  if (surfaces_lost_) {
    surfaces_lost_ = false;
    redraw_all_ = true;
    for (TDXImageList* list : image_lists_) list->Restore();
  }
  return surface_.Width() > 0 && surface_.Height() > 0;
}

TCanvas& TDXDraw::Canvas() {
  canvas_.Bind(surface_);
  return canvas_;
}

bool TDXDraw::BeginFrame() {
  TFramePlan plan = presenter_.PrepareFrame(surface_.Width(), surface_.Height());
  bool all = redraw_all_ || plan.RedrawAll || FullRedraw;
  redraw_all_ = false;
  if (FullRedraw) plan.Memory = nullptr;
  if (plan.Memory != nullptr) {
    // The same memory and pitch as last time keep the old picture. Either one differing means the
    // rows hold something else.
    if (surface_.UsesOwnMemory() || surface_.Row(0) != plan.Memory ||
        surface_.Pitch() != plan.Pitch) {
      all = true;
    }
    surface_.UseMemory(plan.Memory, plan.Pitch);
  } else if (!surface_.UsesOwnMemory()) {
    surface_.UseOwnMemory();
    all = true;
  }
  surface_.ClearClip();
  return all;
}

void TDXDraw::Flip(const TDamage& damage) {
  if (!initialized_) return;
  presenter_.Present(surface_, damage);
}

void TDXDraw::Flip() {
  TDamage whole(surface_.Bounds());
  whole.AddAll();
  Flip(whole);
}

}  // namespace stickpuff::engine
