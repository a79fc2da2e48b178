#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "artwork.h"
#include "noise.h"

// The tiles: a grassy hill in five pieces, 1 to 5, whose middle piece 3 is the
// solid block the level is built of. All five are cut from one strip drawn with
// a single surface line, so the slopes meet the block without a seam, and the
// texture repeats every 32 pixels, so blocks in a row join without one either.

namespace stickpuff::tools {
namespace {

constexpr int kTile = 32;
constexpr int kPieces = 5;
constexpr uint64_t kSeed = 0x71E5;

constexpr TRGB kOutline{0, 0, 0};
constexpr TRGB kGrassTop{132, 212, 70};
constexpr TRGB kGrassDeep{58, 150, 42};
constexpr TRGB kGrassEdge{34, 102, 30};
constexpr TRGB kEarth{146, 96, 54};
constexpr TRGB kEarthDark{112, 70, 38};
constexpr TRGB kEarthBase{70, 42, 22};
constexpr TRGB kStone{176, 160, 136};
constexpr TRGB kStoneShade{122, 108, 90};

// The hill's surface over the strip: the row of the topmost drawn pixel.
double Surface(double x) {
  const double left = 2 * kTile, right = 3 * kTile;
  if (x >= left && x < right) return 0;
  const double from = x < left ? left - x : x - right + 1;  // distance from the flat top
  return 31.0 * (1 - std::cos(std::numbers::pi * std::min(from, 64.0) / 64.0)) / 2;
}

// How far down the grass reaches in column x: a gently wavy edge, periodic in 32.
double GrassDepth(int x) {
  const double t = 2 * std::numbers::pi * (x % kTile) / kTile;
  return 7.5 + 1.2 * std::sin(2 * t) + 0.8 * std::sin(3 * t + 1.0) +
         (Hash2(x % kTile, 0, kSeed) < 0.3 ? 1 : 0);
}

// Wrapped distance across the 32-pixel period.
double PeriodicDx(double a, double b) {
  double d = std::fabs(a - b);
  return std::min(d, kTile - d);
}

TRGB EarthAt(int x, int y) {
  const int tx = x % kTile;
  // Mottled earth: a periodic noise, darker lower down.
  const double n = 0.5 * Hash2(tx / 3, y / 3, kSeed + 1) + 0.5 * Hash2(tx, y, kSeed + 2);
  TRGB c = Mix(kEarth, kEarthDark, 0.25 + 0.5 * n + y / 96.0);
  // A few pebbles.
  struct TPebble {
    double X, Y, Rx, Ry;
  };
  constexpr TPebble pebbles[] = {
      {7, 15, 2.2, 1.6}, {22, 22, 2.6, 1.8}, {13, 27, 1.6, 1.2}, {28, 13, 1.3, 1.0}};
  for (const TPebble& p : pebbles) {
    const double dx = PeriodicDx(tx + 0.5, p.X) / p.Rx, dy = (y + 0.5 - p.Y) / p.Ry;
    const double d = dx * dx + dy * dy;
    if (d <= 1) c = (y + 0.5 > p.Y + 0.3 * p.Ry || d > 0.7) ? kStoneShade : kStone;
  }
  return c;
}

TRGB GrassAt(int x, double depth_below_surface) {
  const int tx = x % kTile;
  TRGB c = Mix(kGrassTop, kGrassDeep, depth_below_surface / 7.0);
  // Blades: some columns a shade lighter or darker, so the band is not flat.
  const double h = Hash2(tx, 7, kSeed + 3);
  if (h < 0.22) c = Mix(c, kGrassEdge, 0.35);
  if (h > 0.8) c = Mix(c, TRGB{190, 236, 120}, 0.4);
  return c;
}

}  // namespace

TRaster DrawTiles() {
  TRaster sheet(320, 200, kKeyBlue);
  // The strip of pieces 1 to 5 lies in the top row of the sheet, from x = 32.
  const int width = kPieces * kTile;
  TRaster strip(width, kTile, kKeyBlue);
  std::vector<int> top(width);
  for (int x = 0; x < width; ++x) top[x] = int(std::lround(Surface(x)));

  for (int x = 0; x < width; ++x) {
    for (int y = top[x]; y < kTile; ++y) {
      const double below = y - top[x];
      TRGB c;
      if (below < GrassDepth(x)) {
        c = GrassAt(x, below);
      } else if (below < GrassDepth(x) + 1) {
        c = kGrassEdge;
      } else {
        c = EarthAt(x, y);
      }
      if (y == kTile - 1) c = kEarthBase;
      strip.Set(x, y, c);
    }
  }
  // A black line along the surface; where the slope falls steeply it runs down
  // to the lower neighbour's top, so the line never breaks.
  for (int x = 0; x < width; ++x) {
    const int next = std::max(x > 0 ? top[x - 1] : top[x], x + 1 < width ? top[x + 1] : top[x]);
    for (int y = top[x]; y < kTile && (y == top[x] || y < next); ++y) strip.Set(x, y, kOutline);
  }
  sheet.Blit(strip, 0, 0, width, kTile, kTile, 0);
  return sheet;
}

}  // namespace stickpuff::tools
