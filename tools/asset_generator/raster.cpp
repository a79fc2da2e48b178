/*
 * Fills hard-edged shapes, copies blocks and mixes colours. A line is a row of discs, and every
 * pixel is written through Set, so shapes may overhang the picture.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace stickpuff::tools {

void TRaster::FillRect(int x, int y, int w, int h, TRGB c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, c);
}

void TRaster::FillDisc(double cx, double cy, double radius, TRGB c) {
  const int x0 = int(std::floor(cx - radius)), x1 = int(std::ceil(cx + radius));
  const int y0 = int(std::floor(cy - radius)), y1 = int(std::ceil(cy + radius));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Pixel centres at +0.5, so a disc at a whole coordinate is symmetric.
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if (dx * dx + dy * dy <= radius * radius) Set(x, y, c);
    }
  }
}

void TRaster::Line(double x0, double y0, double x1, double y1, double width, TRGB c) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  // Stamps lie at most a quarter pixel apart, which leaves no gaps; at least one step keeps the
  // division defined when both ends coincide.
  const int steps = std::max(1, int(std::ceil(length * 4)));
  for (int i = 0; i <= steps; ++i) {
    const double t = double(i) / steps;
    FillDisc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c);
  }
}

// The source block must lie inside `from`, as At does not check bounds. Mirrored with w = 32,
// column 0 reads column 31.
void TRaster::Blit(const TRaster& from, int fx, int fy, int w, int h, int tx, int ty, bool mirror) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Set(tx + x, ty + y, from.At(fx + (mirror ? w - 1 - x : x), fy + y));
}

TRGB Mix(TRGB a, TRGB b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const auto m = [t](uint8_t p, uint8_t q) { return uint8_t(std::lround(p + (q - p) * t)); };
  return {m(a.R, b.R), m(a.G, b.G), m(a.B, b.B)};
}

}  // namespace stickpuff::tools
