#include "platform/sdl_window.h"

#include <stdexcept>

#include <algorithm>

#include "engine/surface.h"

namespace stickpuff::platform {

TSDLWindow::TSDLWindow(const std::string& caption, int32_t client_width, int32_t client_height) {
  // Frames are composed in memory and shown through the window's own surface.
  // Without this SDL may back that surface with an OpenGL renderer, which
  // re-creates the window on first use and, on a software GL, costs far more
  // CPU than the copy itself.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             client_width, client_height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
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

void TSDLWindow::Present(const engine::TSurface& surface) {
  // The window's own surface is cheap to fill and to show on every back end
  // SDL has; it is fetched anew each time because a resize replaces it.
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr || surface.Width() <= 0 || surface.Height() <= 0) return;
  const TViewPlacement placement =
      PlaceView(target->w, target->h, surface.Width(), surface.Height());
  // The black around the frame is painted and shown only when the window or
  // the frame's place changes: in fullscreen it is most of the screen.
  const SDL_Rect size{0, 0, target->w, target->h};
  const bool whole = repaint_all_ || target != painted_target_ || size.w != painted_size_.w ||
                     size.h != painted_size_.h || !(placement == painted_);
  if (target->format->format == SDL_PIXELFORMAT_RGB888) {
    // The frame's own pixel order: enlarged straight into the window's pixels.
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    const TPixelTarget pixels{static_cast<uint32_t*>(target->pixels),
                              static_cast<size_t>(target->pitch), target->w, target->h};
    if (whole) FillAround(placement, pixels);
    CopyEnlarged(surface, placement, pixels);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  } else {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<engine::TPixel*>(surface.Pixels().data()), surface.Width(), surface.Height(), 32,
        surface.Width() * 4, SDL_PIXELFORMAT_RGB888);
    if (frame == nullptr) return;
    SDL_Rect where{placement.X, placement.Y, placement.Width, placement.Height};
    if (whole) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (placement.Scale == 1) {
      SDL_BlitSurface(frame, nullptr, target, &where);
    } else {
      SDL_BlitScaled(frame, nullptr, target, &where);  // nearest neighbour
    }
    SDL_FreeSurface(frame);
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_Rect shown{std::max(placement.X, 0), std::max(placement.Y, 0), 0, 0};
    shown.w = std::min(placement.X + placement.Width, size.w) - shown.x;
    shown.h = std::min(placement.Y + placement.Height, size.h) - shown.y;
    SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
  }
  repaint_all_ = false;
  painted_target_ = target;
  painted_size_ = size;
  painted_ = placement;
}

}  // namespace stickpuff::platform
