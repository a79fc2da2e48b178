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
  for (TSpriteEngine* engine : engines_) engine->SetSurface(&surface_);
  if (OnInitialize) OnInitialize();
  for (TDXImageList* list : image_lists_) list->Restore();
}

void TDXDraw::Finalize() {
  if (!initialized_) return;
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
    for (TDXImageList* list : image_lists_) list->Restore();
  }
  return surface_.Width() > 0 && surface_.Height() > 0;
}

TCanvas& TDXDraw::Canvas() {
  canvas_.Bind(surface_);
  return canvas_;
}

void TDXDraw::Flip() {
  if (!initialized_) return;
  presenter_.Present(surface_);
}

}  // namespace stickpuff::engine
