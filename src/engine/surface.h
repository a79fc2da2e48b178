#pragma once
// The drawing surface: 32-bit pixels in 0x00RRGGBB order, addressed in view
// coordinates (x right, y down from the top-left corner). Its pixels are its
// own, or memory lent by the window that shows them, so that a frame can be
// composed where it is shown. Drawing keeps inside the clip rectangle.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/rect.h"

namespace stickpuff::engine {

using TPixel = uint32_t;

// A colour as the form's settings store it: 0x00BBGGRR.
using TColor = uint32_t;

constexpr TPixel PixelFromColor(TColor color) {
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}
constexpr TPixel RGBPixel(uint8_t r, uint8_t g, uint8_t b) {
  return (TPixel{r} << 16) | (TPixel{g} << 8) | TPixel{b};
}
constexpr uint8_t PixelRed(TPixel p) {
  return static_cast<uint8_t>(p >> 16);
}
constexpr uint8_t PixelGreen(TPixel p) {
  return static_cast<uint8_t>(p >> 8);
}
constexpr uint8_t PixelBlue(TPixel p) {
  return static_cast<uint8_t>(p);
}

class TSurface {
 public:
  TSurface() = default;
  TSurface(int32_t width, int32_t height) { SetSize(width, height); }
  // A copied surface owns its pixels, even when the one it came from draws into
  // memory lent by the window.
  TSurface(const TSurface& other);
  TSurface& operator=(const TSurface& other);
  TSurface(TSurface&& other) noexcept;
  TSurface& operator=(TSurface&& other) noexcept;

  // Resizes in memory of its own, all black; the clip becomes the whole surface.
  void SetSize(int32_t width, int32_t height);

  // Draws into `pixels` from now on, `pitch` pixels from one row to the next,
  // keeping the size: memory the caller owns and keeps until UseOwnMemory()
  // or SetSize(). What it holds is what the surface now shows.
  void UseMemory(TPixel* pixels, size_t pitch);
  // Back to the surface's own memory, which holds whatever it last held there.
  void UseOwnMemory();
  bool UsesOwnMemory() const { return pixels_ == own_.data(); }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  TRect Bounds() const { return {0, 0, width_, height_}; }
  size_t Pitch() const { return pitch_; }
  TPixel* Row(int32_t y) { return pixels_ + static_cast<size_t>(y) * pitch_; }
  const TPixel* Row(int32_t y) const { return pixels_ + static_cast<size_t>(y) * pitch_; }
  TPixel At(int32_t x, int32_t y) const { return Row(y)[x]; }
  // Every pixel, row after row.
  std::vector<TPixel> CopyPixels() const;

  // Drawing (Fill, pictures, text) changes only pixels inside the clip, which
  // is always inside the surface.
  void SetClip(const TRect& clip) { clip_ = clip.Intersection(Bounds()); }
  void ClearClip() { clip_ = Bounds(); }
  const TRect& Clip() const { return clip_; }

  // Fills the clip rectangle.
  void Fill(TPixel pixel);

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<TPixel> own_;
  TPixel* pixels_ = nullptr;
  size_t pitch_ = 0;
  TRect clip_;
};

}  // namespace stickpuff::engine
