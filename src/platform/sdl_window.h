#pragma once
// The main window on SDL: its client area shows the presented frames. A frame
// as large as the client area is shown as it is; in a larger client area (a
// scaled window, fullscreen) it is enlarged by the largest whole factor that
// fits, nearest neighbour, centred on black; in a smaller one it is centred
// and cut.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform_interfaces.h"
#include "platform/client_area.h"
#include "platform/view_scale.h"

namespace stickpuff::platform {

class TSDLWindow final : public engine::IPresenter {
 public:
  // How the window's size may change: by the user's hand (a desktop window), or
  // not at all (a web page's canvas, whose shown size the page sets; given
  // leave to resize, SDL would take that size for the canvas's own pixels).
  enum class TSizing { Resizable, Fixed };

  // Creates the window hidden, centred on the desktop, with the given client size.
  // Throws std::runtime_error when no window can be made.
  TSDLWindow(const std::string& caption, int32_t client_width, int32_t client_height,
             TSizing sizing = TSizing::Resizable);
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

  // Fetches the window's surface for the frame; in the frame's own pixel
  // format the frame is then composed straight into it where it lands 1:1.
  engine::TFramePlan PrepareFrame(int32_t width, int32_t height) override;
  // Sends the window system only the rectangles that changed.
  void Present(const engine::TSurface& surface, const engine::TDamage& damage) override;
  // The next frame repaints the whole client area, black around the frame
  // included. The message loop calls this when the window was resized or uncovered.
  void RepaintAll();

 private:
  // The window's surface is in another pixel format: SDL converts each frame.
  bool Converts() const;
  void PresentConverted(const engine::TSurface& surface, const engine::TDamage& damage);
  void Send(const std::vector<engine::TRect>& rects);

  SDL_Window* window_ = nullptr;
  // The window's surface for the frame being composed; a resize replaces it,
  // so it is fetched anew for each frame, once (SDL_GetWindowSurface is the
  // one call every frame makes; the pacing probe counts frames by it).
  SDL_Surface* target_ = nullptr;
  bool prepared_ = false;
  TClientArea client_area_;
  // For a surface SDL converts into: what was painted there last.
  bool converted_repaint_all_ = true;
  bool converted_paint_all_ = true;
  SDL_Surface* converted_target_ = nullptr;
  SDL_Rect converted_size_{};
  TViewPlacement converted_placement_;
  std::vector<engine::TRect> converted_changed_;
  std::vector<SDL_Rect> sent_;
  bool keeps_frame_size_ = false;
  bool fullscreen_ = false;
  SDL_Rect windowed_{};  // place and size before fullscreen
};

}  // namespace stickpuff::platform
