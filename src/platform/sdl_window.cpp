#include "platform/sdl_window.h"

#include <stdexcept>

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

void TSDLWindow::Present(const engine::TSurface& surface) {
  // The window's own surface is cheap to fill and to show on every back end
  // SDL has; it is fetched anew each time because a resize replaces it.
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr || surface.Width() <= 0 || surface.Height() <= 0) return;
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<engine::TPixel*>(surface.Pixels().data()), surface.Width(), surface.Height(), 32,
      surface.Width() * 4, SDL_PIXELFORMAT_RGB888);
  if (frame == nullptr) return;
  SDL_Rect where{(target->w - surface.Width()) / 2, (target->h - surface.Height()) / 2,
                 surface.Width(), surface.Height()};
  if (where.x != 0 || where.y != 0 || target->w != surface.Width() ||
      target->h != surface.Height()) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  }
  SDL_BlitSurface(frame, nullptr, target, &where);
  SDL_FreeSurface(frame);
  SDL_UpdateWindowSurface(window_);
}

}  // namespace stickpuff::platform
