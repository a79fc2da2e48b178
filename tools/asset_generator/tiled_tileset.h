#pragma once
// The tiles sheet as a tileset for the Tiled map editor, so levels are drawn
// with the game's own tiles: the picture as a PNG whose key blue is real
// transparency (the editor then shows the tiles over its own background, as
// the game shows them over the sky), and the .tsx file naming it. Tile id n of
// the tileset is the game's tile number n.

#include <string>

#include "raster.h"
#include "stored_formats.h"

namespace stickpuff::tools {

inline constexpr const char* kTilesetName = "stickpuff-tiles";

// The sheet as RGBA: the key blue fully transparent, every other pixel opaque.
TBytes TilesetPicture(const TRaster& tiles);

// The .tsx file for the sheet, cut in `tile_size` squares; it names the
// picture as kTilesetName + ".png" beside it.
std::string TilesetFile(const TRaster& tiles, int tile_size);

}  // namespace stickpuff::tools
