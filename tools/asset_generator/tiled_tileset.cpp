/*
 * Turns the tiles sheet into the two parts of a tileset, the picture with its transparency made
 * from the key colour and the XML text saying how it is cut, which agree on width and height as
 * long as both are given the same sheet.
 */
#include "tiled_tileset.h"

#include <vector>

#include "common/png_writer.h"

namespace stickpuff::tools {

TBytes TilesetPicture(const TRaster& tiles) {
  std::vector<uint8_t> rgba;
  rgba.reserve(size_t(tiles.Width()) * tiles.Height() * 4);
  for (int y = 0; y < tiles.Height(); ++y) {
    for (int x = 0; x < tiles.Width(); ++x) {
      const TRGB c = tiles.At(x, y);
      // The match is exact: a blue one step off the key stays opaque.
      const bool key = c == kKeyBlue;
      rgba.insert(rgba.end(), {c.R, c.G, c.B, uint8_t(key ? 0 : 255)});
    }
  }
  return EncodePng(tiles.Width(), tiles.Height(), TPngColor::kRGBA, rgba);
}

std::string TilesetFile(const TRaster& tiles, int tile_size) {
  // Tiled cuts only whole tiles: the sheet's last 8 rows of pixels are no tile.
  const int columns = tiles.Width() / tile_size;
  // A 320 by 200 sheet in squares of 32 gives 10 columns and 6 rows, so tilecount is 60, while the
  // image element still states the full height of 200. A tile_size of 0 would divide by zero.
  const int rows = tiles.Height() / tile_size;
  const std::string name = kTilesetName;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<tileset version=\"1.8\" tiledversion=\"1.8.2\" name=\"" +
         name + "\" tilewidth=\"" + std::to_string(tile_size) + "\" tileheight=\"" +
         std::to_string(tile_size) + "\" tilecount=\"" + std::to_string(columns * rows) +
         "\" columns=\"" + std::to_string(columns) + "\">\n <image source=\"" + name +
         ".png\" width=\"" + std::to_string(tiles.Width()) + "\" height=\"" +
         std::to_string(tiles.Height()) + "\"/>\n</tileset>\n";
}

}  // namespace stickpuff::tools
