#pragma once
// The main window on SDL: its client area shows the presented frames, centred
// on black when the sizes differ.

#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/platform_interfaces.h"

namespace stickpuff::platform {

class TSDLWindow final : public engine::IPresenter {
 public:
  // Creates the window hidden, centred on the desktop, resizable, with the given client size.
  // Throws std::runtime_error when no window can be made.
  TSDLWindow(const std::string& caption, int32_t client_width, int32_t client_height);
  ~TSDLWindow() override;
  TSDLWindow(const TSDLWindow&) = delete;
  TSDLWindow& operator=(const TSDLWindow&) = delete;

  void Show() { SDL_ShowWindow(window_); }
  SDL_Window* Handle() const { return window_; }
  uint32_t Id() const { return SDL_GetWindowID(window_); }

  void Present(const engine::TSurface& surface) override;

 private:
  SDL_Window* window_ = nullptr;
};

}  // namespace stickpuff::platform
