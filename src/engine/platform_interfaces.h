#pragma once
// What the component layer needs from the machine. The SDL back end in
// src/platform implements these; the null twins below serve tests and the
// replay tool. Nothing here includes SDL.

#include <cstdint>
#include <string_view>
#include <vector>

namespace stickpuff::engine {

class TSurface;

// The system's millisecond clock; it wraps around every 2^32 ms, and the
// timer's arithmetic is written for that.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual uint32_t Milliseconds() = 0;
};

// Shows a composed frame in the window's client area, centred when the sizes differ.
// Called once per frame, after the frame is complete; must not keep the surface.
class IPresenter {
 public:
  virtual ~IPresenter() = default;
  virtual void Present(const TSurface& surface) = 0;
};

// Text rendered to a coverage mask: one byte per pixel, 0 (none) to 255 (full).
struct TTextMask {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Coverage;
};

// Turns a line of text into a coverage mask whose character height is
// `pixel_height`. The canvas calls it only for text it has not rendered lately.
class IFontRasterizer {
 public:
  virtual ~IFontRasterizer() = default;
  virtual TTextMask Render(std::string_view text, int32_t pixel_height) = 0;
};

// A clock that moves only when told: tests and the replay tool.
class TManualClock final : public IClock {
 public:
  uint32_t Milliseconds() override { return now; }
  void Advance(uint32_t ms) { now += ms; }
  uint32_t now = 0;
};

class TNullPresenter final : public IPresenter {
 public:
  void Present(const TSurface&) override { ++presented; }
  int presented = 0;
};

class TNullFontRasterizer final : public IFontRasterizer {
 public:
  TTextMask Render(std::string_view, int32_t) override { return {}; }
};

}  // namespace stickpuff::engine
