#pragma once
// A plain RGB picture for drawing the artwork, with the few primitives the
// sprite sheets need. Pixels are hard-edged on purpose: a sheet's background is
// the key colour, and a blended edge would carry a tint of it into the art.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stickpuff::tools {

struct TRGB {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  friend bool operator==(const TRGB&, const TRGB&) = default;
};

// The sheets' background, left out when they are drawn; never used inside art.
inline constexpr TRGB kKeyBlue{0, 0, 255};
// The player's stored transparent colour; the player sheet must not contain it.
inline constexpr TRGB kNavy{0, 0, 128};

class TRaster {
 public:
  TRaster(int width, int height, TRGB fill)
      : width_(width), height_(height), pixels_(size_t(width) * height, fill) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  TRGB At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
  // Drawing outside the picture is ignored, so shapes may be clipped freely.
  void Set(int x, int y, TRGB c) {
    if (Inside(x, y)) pixels_[size_t(y) * width_ + x] = c;
  }

  void FillRect(int x, int y, int w, int h, TRGB c);
  void FillDisc(double cx, double cy, double radius, TRGB c);
  // A line of the given width with round ends (a disc stamped along it).
  void Line(double x0, double y0, double x1, double y1, double width, TRGB c);
  // Copies a w x h block from `from` at (fx, fy) to (tx, ty) of this picture,
  // optionally mirrored left to right.
  void Blit(const TRaster& from, int fx, int fy, int w, int h, int tx, int ty, bool mirror = false);

 private:
  int width_;
  int height_;
  std::vector<TRGB> pixels_;
};

// A mix of a and b by t in 0..1.
TRGB Mix(TRGB a, TRGB b, double t);

}  // namespace stickpuff::tools
