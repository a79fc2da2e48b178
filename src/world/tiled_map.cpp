/*
 * Turns a parsed Tiled map into a playable level, or throws an EMapError that says in one line
 * what is wrong. A reader calls CheckMapGeometry before it decodes any cells, and BuildLevel runs
 * later on the filled TTiledMap: it checks the tilesets, copies the layers from the bottom up,
 * then places the start and the finish. That order matters, since BuildLevel takes the map's size
 * as already checked.
 */
#include "world/tiled_map.h"

#include <algorithm>
#include <cmath>

#include "engine/rounding.h"

namespace stickpuff::world {
namespace {

std::string Cells(int64_t width, int64_t height) {
  return std::to_string(width) + " × " + std::to_string(height);
}

// The tileset a global id belongs to: the one with the greatest first id not above it.
const TTiledTileset* TilesetOf(const std::vector<TTiledTileset>& tilesets, uint32_t gid) {
  const TTiledTileset* owner = nullptr;
  for (const TTiledTileset& tileset : tilesets) {
    // The tilesets may come in any order. With first ids 1 and 101, id 50 goes to the first and id
    // 150 to the second.
    if (tileset.FirstGid <= gid && (owner == nullptr || tileset.FirstGid > owner->FirstGid)) {
      owner = &tileset;
    }
  }
  return owner;
}

std::string CellPlace(const TTiledLayer& layer, int64_t column, int64_t row) {
  return "column " + std::to_string(column) + ", row " + std::to_string(row) + " of layer " +
         QuotedName(layer.Name);
}

int32_t TileNumber(const TTiledMap& map, const TTiledLayer& layer, int64_t column, int64_t row,
                   uint32_t gid) {
  // The flag bits are tested first: left in, they would make the id huge and the message would
  // blame a missing tileset.
  if ((gid & GidTransformBits) != 0) {
    throw EMapError("the tile at " + CellPlace(layer, column, row) +
                    " is flipped or rotated; the game draws tiles only as they are");
  }
  const TTiledTileset* tileset = TilesetOf(map.Tilesets, gid);
  // The owner's first id is not above the id, so the subtraction cannot wrap. With first id 101
  // and 50 tiles, id 150 gives tile 49, while id 151 lies past the end and is refused.
  if (tileset == nullptr || gid - tileset->FirstGid >= static_cast<uint64_t>(tileset->TileCount)) {
    throw EMapError("tile id " + std::to_string(gid) + " at " + CellPlace(layer, column, row) +
                    " is in no tileset of the map");
  }
  return static_cast<int32_t>(gid - tileset->FirstGid);
}

// The 48 serves both axes: across, it is the view's shift of 32 plus half the figure's width;
// down, it is the figure's height. Map pixel 160 gives 112, and a point near the left or top edge
// gives a negative start.
int32_t StartCoordinate(double map_pixel, int64_t extent, const char* axis) {
  // Written as a negated range so that NaN fails it too. Both edges count as inside: 10 cells
  // accept 0 to 320.
  if (!(map_pixel >= 0 && map_pixel <= static_cast<double>(extent * MapTilePixels))) {
    throw EMapError(std::string("the start point's ") + axis + " lies outside the map");
  }
  // The feet, the middle of the figure's 32 × 48 box's bottom edge, go to the
  // point: at the start of the scroll map column c shows from view x 32c − 32.
  return static_cast<int32_t>(engine::Round(map_pixel) - 48);
}

// The finish's box in whole map pixels. It must be a rectangle with some
// area that lies wholly on the map, so that a figure on the map can reach it.
engine::TRect FinishArea(const TTiledArea& area, int64_t width, int64_t height) {
  if (!area.Rectangle) {
    throw EMapError("the object 'finish' is not a rectangle; draw it with the rectangle tool");
  }
  const int64_t left = engine::Round(area.X);
  const int64_t top = engine::Round(area.Y);
  // The far edges are rounded from the exact sum; adding a rounded size to a rounded corner would
  // add up two roundings.
  const int64_t right = engine::Round(area.X + area.Width);
  const int64_t bottom = engine::Round(area.Y + area.Height);
  // Also catches a negative size and a sliver whose edges round to the same pixel.
  if (right <= left || bottom <= top) {
    throw EMapError("the rectangle 'finish' has no area");
  }
  if (left < 0 || top < 0 || right > width * MapTilePixels || bottom > height * MapTilePixels) {
    throw EMapError("the rectangle 'finish' reaches outside the map");
  }
  return engine::TRect::At(left, top, right - left, bottom - top);
}

}  // namespace

std::string QuotedName(std::string_view text) {
  std::string quoted = "'";
  // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would count as
  // negative and turn into '?'.
  for (char c : text) quoted += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  return quoted + "'";
}

void CheckMapGeometry(std::string_view orientation, int64_t tile_width, int64_t tile_height,
                      bool infinite, int64_t width, int64_t height) {
  if (orientation != "orthogonal") {
    throw EMapError("the map is " + QuotedName(orientation) +
                    ", but the game plays only orthogonal maps");
  }
  if (tile_width != MapTilePixels || tile_height != MapTilePixels) {
    throw EMapError("the map's tiles are " + Cells(tile_width, tile_height) +
                    " pixels; the game's are 32 × 32");
  }
  if (infinite) {
    throw EMapError(
        "the map is infinite; make it a fixed size (at most 101 × 101) in Tiled's "
        "map properties");
  }
  if (width < 1 || height < 1 || width > MaxMapCells || height > MaxMapCells) {
    throw EMapError("the map is " + Cells(width, height) +
                    " cells; the game plays maps of 1 × 1 to 101 × 101");
  }
}

void CheckTileset(const TTiledTileset& tileset) {
  const std::string which =
      tileset.Source.empty() ? "a tileset in the map" : "the tileset " + QuotedName(tileset.Source);
  if (tileset.TileWidth != MapTilePixels || tileset.TileHeight != MapTilePixels) {
    throw EMapError(which + " has " + Cells(tileset.TileWidth, tileset.TileHeight) +
                    " pixel tiles; the game's are 32 × 32");
  }
  // TileNumber casts the count to unsigned, where a negative one would become huge and let nearly
  // any id through.
  if (tileset.TileCount < 0) throw EMapError(which + " has a negative tile count");
  if (tileset.FirstGid == 0) throw EMapError(which + " starts at tile id 0; ids start at 1");
}

TLevel BuildLevel(const TTiledMap& map, std::string name) {
  TLevel level;
  level.Name = std::move(name);
  for (const TTiledTileset& tileset : map.Tilesets) CheckTileset(tileset);
  for (const TTiledLayer& layer : map.Layers) {
    if (layer.Width != map.Width || layer.Height != map.Height) {
      throw EMapError("layer " + QuotedName(layer.Name) + " is " +
                      Cells(layer.Width, layer.Height) + " cells, the map " +
                      Cells(map.Width, map.Height));
    }
    // Checked before the loops, which index Gids by row and column without a bound of their own.
    if (layer.Gids.size() != static_cast<size_t>(layer.Width * layer.Height)) {
      throw EMapError("layer " + QuotedName(layer.Name) + " holds " +
                      std::to_string(layer.Gids.size()) + " cells of data for its " +
                      Cells(layer.Width, layer.Height));
    }
    for (int64_t row = 0; row < layer.Height; ++row) {
      for (int64_t column = 0; column < layer.Width; ++column) {
        const uint32_t gid = layer.Gids[static_cast<size_t>(row * layer.Width + column)];
        if (gid == 0) continue;  // no tile: the layers below show through
        // Gids runs row by row, but Cells takes the column first. A later layer overwrites what an
        // earlier one put here.
        level.Cells[static_cast<size_t>(column)][static_cast<size_t>(row)] =
            TileNumber(map, layer, column, row, gid);
      }
    }
  }
  if (map.Starts.size() > 1) {
    throw EMapError("the map has " + std::to_string(map.Starts.size()) +
                    " start points; keep one point object named 'start'");
  }
  if (!map.Starts.empty()) {
    level.StartX = StartCoordinate(map.Starts[0].X, map.Width, "x");
    level.StartY = StartCoordinate(map.Starts[0].Y, map.Height, "y");
  }
  if (map.Finishes.size() > 1) {
    throw EMapError("the map has " + std::to_string(map.Finishes.size()) +
                    " finishes; keep one rectangle named 'finish'");
  }
  if (!map.Finishes.empty()) level.Finish = FinishArea(map.Finishes[0], map.Width, map.Height);
  return level;
}

}  // namespace stickpuff::world
