#pragma once
// The main window on SDL: its client area shows the presented frames. A frame
// as large as the client area is shown as it is; in a larger client area (a
// scaled window, fullscreen) it is enlarged by the largest whole factor that
// fits, nearest neighbour, centred on black; in a smaller one it is centred
// and cut.

#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/platform_interfaces.h"
#include "platform/view_scale.h"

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

  // With --scale the frame keeps the size it was made at however the window
  // is resized; without, the drawing surface follows the client area.
  void SetKeepsFrameSize(bool keeps) { keeps_frame_size_ = keeps; }
  // Whether a new client area size should become the drawing surface's size:
  // not with --scale, and never in fullscreen, where the frame is enlarged instead.
  bool SurfaceFollowsClientArea() const { return !keeps_frame_size_ && !fullscreen_; }

  // Desktop fullscreen on or off. Going back to the window restores its size
  // and place from before (also where no window manager would). A failed
  // switch leaves the window as it was.
  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  bool Fullscreen() const { return fullscreen_; }

  void Present(const engine::TSurface& surface) override;
  // The next Present repaints the whole client area, black around the frame
  // included; until then only the frame is repainted. The message loop calls
  // this when the window was resized or uncovered.
  void RepaintAll() { repaint_all_ = true; }

 private:
  SDL_Window* window_ = nullptr;
  bool repaint_all_ = true;
  // What the last Present painted the black around, to know when it must again.
  SDL_Surface* painted_target_ = nullptr;
  SDL_Rect painted_size_{};
  TViewPlacement painted_;
  bool keeps_frame_size_ = false;
  bool fullscreen_ = false;
  SDL_Rect windowed_{};  // place and size before fullscreen
};

}  // namespace stickpuff::platform
