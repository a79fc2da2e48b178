#pragma once
// What the game takes from a Tiled map, whichever of Tiled's two formats it
// came in: the map's geometry, its tilesets, its visible tile layers in order
// and its start points. The XML and JSON readers fill it; BuildLevel checks it
// against what the game can play and turns it into a level.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "world/level.h"

namespace stickpuff::world {

// Something in a map the game cannot play. what() is one line without the
// file's name, which the caller puts in front.
class EMapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The only cell size the game's tiles have, and the most cells a side.
inline constexpr int64_t MapTilePixels = TileSize;
inline constexpr int64_t MaxMapCells = MapSize;

struct TTiledTileset {
  uint32_t FirstGid = 1;
  int64_t TileWidth = 0;
  int64_t TileHeight = 0;
  int64_t TileCount = 0;
  std::string Source;  // the external file it came from, empty when embedded in the map
};

struct TTiledLayer {
  std::string Name;
  int64_t Width = 0;
  int64_t Height = 0;
  std::vector<uint32_t> Gids;  // row by row, as Tiled stores them; 0 is no tile
};

struct TTiledPoint {
  double X = 0;
  double Y = 0;
};

// An object named "finish": its box in map pixels, and whether Tiled drew it
// as a plain rectangle (not a point, ellipse, polygon, text or tile).
struct TTiledArea {
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
  bool Rectangle = true;
};

struct TTiledMap {
  int64_t Width = 0;   // in cells
  int64_t Height = 0;  // in cells
  std::vector<TTiledTileset> Tilesets;
  std::vector<TTiledLayer> Layers;   // the visible tile layers, bottom first
  std::vector<TTiledPoint> Starts;   // point objects named "start"
  std::vector<TTiledArea> Finishes;  // objects named "finish"
};

// The top bits of a global tile id that flip or rotate the tile.
inline constexpr uint32_t GidTransformBits = 0xF0000000u;

// Checks the map's geometry: orthogonal, 32 × 32 cells, finite, 1 to 101
// cells a side. Throws EMapError.
void CheckMapGeometry(std::string_view orientation, int64_t tile_width, int64_t tile_height,
                      bool infinite, int64_t width, int64_t height);

// Checks a tileset's tiles are the game's 32 × 32. Throws EMapError.
void CheckTileset(const TTiledTileset& tileset);

// The level the map describes: its layers merged (a later layer's tile wins),
// each tile id read as the game's tile number, the figure's feet on the start
// point, the finish where the map has one. Throws EMapError naming the layer and cell at fault.
TLevel BuildLevel(const TTiledMap& map, std::string name);

// `text` in single quotes with control characters shown as '?', so that a
// name from a file can never break a message's one line.
std::string QuotedName(std::string_view text);

}  // namespace stickpuff::world
