#include "platform/sdl_window.h"

#include <stdexcept>

#include "engine/surface.h"

namespace stickpuff::platform {

TSDLWindow::TSDLWindow(const std::string& caption, int32_t client_width, int32_t client_height,
                       TSizing sizing) {
  // Frames are composed in memory and shown through the window's own surface.
  // Without this SDL may back that surface with an OpenGL renderer, which
  // re-creates the window on first use and, on a software GL, costs far more
  // CPU than the copy itself.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (sizing == TSizing::Resizable) flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             client_width, client_height, flags);
  if (window_ == nullptr) {
    throw std::runtime_error(std::string("cannot create the main window: ") + SDL_GetError());
  }
}

TSDLWindow::~TSDLWindow() {
  SDL_DestroyWindow(window_);
}

void TSDLWindow::SetFullscreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  if (fullscreen) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  }
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return;
  }
  fullscreen_ = fullscreen;
  RepaintAll();
  if (!fullscreen && windowed_.w > 0 && windowed_.h > 0) {
    // Most window managers restore these themselves; this is for those that do not.
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
}

void TSDLWindow::RepaintAll() {
  client_area_.RepaintAll();
  converted_repaint_all_ = true;
}

bool TSDLWindow::Converts() const {
  return target_->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(target_);
}

engine::TFramePlan TSDLWindow::PrepareFrame(int32_t width, int32_t height) {
  // The window's own surface is cheap to fill and to show on every back end SDL has.
  target_ = SDL_GetWindowSurface(window_);
  prepared_ = true;
  if (target_ == nullptr) return {.RedrawAll = true};
  if (!Converts()) {
    // The frame's own pixel order: composed or enlarged straight into the window's pixels.
    return client_area_.Prepare({static_cast<uint32_t*>(target_->pixels),
                                 static_cast<size_t>(target_->pitch), target_->w, target_->h},
                                width, height);
  }
  const TViewPlacement placement = PlaceView(target_->w, target_->h, width, height);
  converted_paint_all_ = converted_repaint_all_ || target_ != converted_target_ ||
                         target_->w != converted_size_.w || target_->h != converted_size_.h ||
                         !(placement == converted_placement_);
  return {.RedrawAll = converted_paint_all_};
}

void TSDLWindow::Present(const engine::TSurface& surface, const engine::TDamage& damage) {
  if (!prepared_) {
    RepaintAll();
    PrepareFrame(surface.Width(), surface.Height());
  }
  prepared_ = false;
  if (target_ == nullptr || surface.Width() <= 0 || surface.Height() <= 0) return;
  if (Converts()) {
    PresentConverted(surface, damage);
  } else {
    Send(client_area_.Paint(surface, damage));
  }
}

void TSDLWindow::PresentConverted(const engine::TSurface& surface, const engine::TDamage& damage) {
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<engine::TPixel*>(surface.Row(0)), surface.Width(), surface.Height(), 32,
      static_cast<int>(surface.Pitch() * sizeof(engine::TPixel)), SDL_PIXELFORMAT_RGB888);
  if (frame == nullptr) return;
  const TViewPlacement placement =
      PlaceView(target_->w, target_->h, surface.Width(), surface.Height());
  const engine::TRect window_rect{0, 0, target_->w, target_->h};
  converted_changed_.clear();
  // The black around the frame is painted and shown only when the window or
  // the frame's place changes: in fullscreen it is most of the screen.
  const bool whole = converted_paint_all_ || damage.Whole();
  if (converted_paint_all_) SDL_FillRect(target_, nullptr, SDL_MapRGB(target_->format, 0, 0, 0));
  if (placement.Scale == 1) {
    for (const engine::TRect& part : whole ? std::vector{surface.Bounds()} : damage.Rects()) {
      SDL_Rect from{part.Left, part.Top, part.Width(), part.Height()};
      SDL_Rect to{placement.X + part.Left, placement.Y + part.Top, 0, 0};
      SDL_BlitSurface(frame, &from, target_, &to);
    }
  } else {
    // Nearest neighbour, the whole frame as always: its unchanged pixels come out as before.
    SDL_Rect where{placement.X, placement.Y, placement.Width, placement.Height};
    SDL_BlitScaled(frame, nullptr, target_, &where);
  }
  SDL_FreeSurface(frame);
  if (converted_paint_all_) {
    converted_changed_.push_back(window_rect);
  } else {
    for (const engine::TRect& part : whole ? std::vector{surface.Bounds()} : damage.Rects()) {
      const engine::TRect shown = EnlargedRect(placement, part).Intersection(window_rect);
      if (!shown.Empty()) converted_changed_.push_back(shown);
    }
  }
  Send(converted_changed_);
  converted_repaint_all_ = false;
  converted_paint_all_ = false;
  converted_target_ = target_;
  converted_size_ = {0, 0, target_->w, target_->h};
  converted_placement_ = placement;
}

void TSDLWindow::Send(const std::vector<engine::TRect>& rects) {
  // Nothing changed, nothing to send: the window system is not woken at all.
  if (rects.empty()) return;
  sent_.clear();
  for (const engine::TRect& r : rects) sent_.push_back({r.Left, r.Top, r.Width(), r.Height()});
  SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size()));
}

}  // namespace stickpuff::platform
