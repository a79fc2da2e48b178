#pragma once
// The drawing surface: a 32-bit pixel buffer in 0x00RRGGBB order, addressed in
// view coordinates (x right, y down from the top-left corner).

#include <cstddef>
#include <cstdint>
#include <vector>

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

  // Resizes; the contents are undefined afterwards (every frame fills first).
  void SetSize(int32_t width, int32_t height);
  void Fill(TPixel pixel);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  TPixel* Row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const TPixel* Row(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  TPixel At(int32_t x, int32_t y) const { return Row(y)[x]; }
  const std::vector<TPixel>& Pixels() const { return pixels_; }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<TPixel> pixels_;
};

}  // namespace stickpuff::engine
