#include <cmath>
#include <vector>

#include "artwork.h"
#include "noise.h"

// The fart cloud: pattern 0 a brown, lumpy puff with a black outline and a few
// small see-through holes; pattern 1 the same cloud thinning out, smaller and
// ragged. The cloud sprite alternates between the two.
//
// A puff is a heap of round lumps drawn back to front. Each lump is shaded like
// a ball lit from the top left, and a thin dark line marks where a lump in front
// overlaps one behind, which is what makes it read as a puff and not a rock.

namespace stickpuff::tools {
namespace {

constexpr int kCell = 32;
constexpr uint64_t kSeed = 0xFA27;

constexpr TRGB kOutline{0, 0, 0};
constexpr TRGB kCrease{114, 78, 38};
constexpr TRGB kLit{214, 182, 124};
constexpr TRGB kBody{160, 118, 64};
constexpr TRGB kShade{104, 70, 34};

struct TLump {
  double X, Y, R;
};

struct THole {
  int X, Y, W, H;
};

// The frontmost lump covering a point, or -1. `ragged` roughens the rims.
int LumpAt(const std::vector<TLump>& lumps, double ragged, double x, double y) {
  for (int i = int(lumps.size()) - 1; i >= 0; --i) {
    const TLump& l = lumps[size_t(i)];
    const double dx = x - l.X, dy = y - l.Y;
    const double wobble =
        ragged * (ValueNoise(std::atan2(dy, dx) * 1.6 + 3 * i, 0.5 * i, kSeed) - 0.5);
    const double r = l.R * (1 + wobble);
    if (dx * dx + dy * dy <= r * r) return i;
  }
  return -1;
}

void DrawPuff(TRaster& sheet, int ox, const std::vector<TLump>& lumps, double ragged,
              const std::vector<THole>& holes) {
  std::vector<int> owner(kCell * kCell);
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x)
      owner[size_t(y * kCell + x)] = LumpAt(lumps, ragged, x + 0.5, y + 0.5);
  const auto at = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < kCell && y < kCell ? owner[size_t(y * kCell + x)] : -1;
  };

  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      const int i = at(x, y);
      const int around[] = {at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1)};
      if (i < 0) {
        for (int n : around)
          if (n >= 0) sheet.Set(ox + x, y, kOutline);
        continue;
      }
      // Only the lower rims of the lumps in front get a crease: the fold under
      // each bulge. Upper rims melt into the lump behind, which keeps it soft.
      const bool under_front_lump =
          at(x, y - 1) > i || at(x - 1, y - 1) > i || at(x + 1, y - 1) > i;
      if (under_front_lump) {
        sheet.Set(ox + x, y, kCrease);
        continue;
      }
      const TLump& l = lumps[size_t(i)];
      // Lit from the top left: mostly across the whole puff, a little per lump
      // so the bulges show, with a faint mottle of gas.
      const double nx = (x + 0.5 - l.X) / l.R, ny = (y + 0.5 - l.Y) / l.R;
      const double whole = ((x - 16.0) + (y - 16.0)) / 24.0;
      const double light = 0.5 + 0.4 * whole + 0.25 * (nx + ny) / 1.414 +
                           0.2 * (ValueNoise(x / 3.0, y / 3.0, kSeed + 1) - 0.5);
      const TRGB c =
          light < 0.45 ? Mix(kLit, kBody, light / 0.45) : Mix(kBody, kShade, (light - 0.45) / 0.55);
      sheet.Set(ox + x, y, c);
    }
  }
  for (const THole& h : holes) sheet.FillRect(ox + h.X, h.Y, h.W, h.H, kKeyBlue);
}

}  // namespace

TRaster DrawFartCloud() {
  TRaster sheet(320, 200, kKeyBlue);
  // Pattern 0: a full puff, back lumps first.
  DrawPuff(sheet, 0,
           {{16, 17, 9},
            {9.5, 12, 4.5},
            {20, 9.5, 5.5},
            {26, 15, 4.2},
            {7, 20, 5},
            {13, 10, 5},
            {25, 22.5, 4.6},
            {17, 24.5, 5.2},
            {10.5, 25, 4}},
           0.06, {{15, 16, 2, 2}, {21, 19, 1, 2}, {11, 19, 2, 1}});
  // Pattern 1: thinning out: smaller, torn lumps and a few wisps breaking away.
  DrawPuff(sheet, kCell,
           {{16, 17, 5.8},
            {11.5, 14, 3.6},
            {20.5, 13, 3.8},
            {12, 20.5, 3.6},
            {21, 21, 3.4},
            {26.5, 10, 1.8},
            {6.5, 11, 1.6},
            {25.5, 26, 1.5}},
           0.4, {{17, 16, 1, 1}});
  return sheet;
}

}  // namespace stickpuff::tools
