#pragma once
// The game's four pictures, drawn in code. Each sheet is laid out as the game
// cuts it: "player" in 32 x 48 patterns, "tiles" and "fartcloud" in 32 x 32,
// ten to a row, on the key blue.

#include "raster.h"

namespace stickpuff::tools {

TRaster DrawSky();        // 640 x 480, opaque
TRaster DrawPlayer();     // 320 x 200
TRaster DrawTiles();      // 320 x 200
TRaster DrawFartCloud();  // 320 x 200

}  // namespace stickpuff::tools
