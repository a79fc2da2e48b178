#pragma once
// The game's icon: the stick figure as it first stands in the game, cut from
// the player sheet, so menus, window and package show the figure one plays.

#include <cstdint>
#include <vector>

#include "raster.h"

namespace stickpuff::tools {

// A square picture, `size` × `size` RGBA, rows packed.
struct TIconPicture {
  int Size = 0;
  std::vector<uint8_t> Rgba;
};

// Draws the figure of the player sheet's first pattern (32 × 48 at the top
// left, on the key blue), scaled to fill most of a transparent square; every
// icon pixel averages the sheet's pixels it covers, so small sizes keep the
// thin lines visible.
TIconPicture DrawIcon(const TRaster& player_sheet, int size);

// The icon of the game as an installed web app: the same figure, smaller, on a
// square of the game's sky without its clouds, every pixel opaque. Launchers cut such icons to
// circles and rounded squares; the figure stays inside the middle circle of
// 4/5 of the side that every cut keeps, so nothing of it is lost.
TIconPicture DrawAppIcon(const TRaster& player_sheet, const TRaster& sky, int size);

// A Windows icon file holding the given PNG files (each square, 1–256 px).
std::vector<uint8_t> IcoFile(const std::vector<std::pair<int, std::vector<uint8_t>>>& pngs);

}  // namespace stickpuff::tools
