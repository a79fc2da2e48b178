#pragma once
// What the component layer needs from the machine. The SDL back end in
// src/platform implements these; the null twins below serve tests and the
// replay tool. Nothing here includes SDL.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/damage.h"

namespace stickpuff::engine {

class TSurface;

// The system's millisecond clock; it wraps around every 2^32 ms, and the
// timer's arithmetic is written for that.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual uint32_t Milliseconds() = 0;
};

// How the window wants the next frame composed.
struct TFramePlan {
  // The window no longer shows the frame before (it was resized, uncovered,
  // switched to another view, or its pixels were replaced): all of the next
  // frame must be drawn and shown.
  bool RedrawAll = false;
  // The window's own pixels, where the frame lands unchanged: composed there,
  // it need not be copied. Null: compose in the surface's own memory.
  uint32_t* Memory = nullptr;
  size_t Pitch = 0;  // pixels from one row to the next
};

// Shows composed frames in the window's client area, centred when the sizes differ.
class IPresenter {
 public:
  virtual ~IPresenter() = default;
  // Called once per frame, before a frame of width × height is composed.
  virtual TFramePlan PrepareFrame(int32_t width, int32_t height) {
    (void)width;
    (void)height;
    return {};
  }
  // Called once per frame, after the frame is complete: only the pixels in
  // `damage` differ from the frame presented before (all when it is whole).
  // Must not keep the surface.
  virtual void Present(const TSurface& surface, const TDamage& damage) = 0;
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
  void Present(const TSurface&, const TDamage& damage) override {
    ++presented;
    last_damage = damage;
  }
  int presented = 0;
  TDamage last_damage;
};

class TNullFontRasterizer final : public IFontRasterizer {
 public:
  TTextMask Render(std::string_view, int32_t) override { return {}; }
};

}  // namespace stickpuff::engine
