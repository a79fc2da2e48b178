/*
 * Builds the built-in level, lays a level's cells out in the shared TileMap, and finds the cell
 * and tile under a view pixel. Lookups read TileMap and the scroll variables as they stand, so
 * LayOutLevel must run before a level's tiles can be found.
 */
#include "world/level.h"

#include <cstddef>
#include <limits>

namespace stickpuff::world {
namespace {
constexpr int32_t kSolid = 3;

// Offsets near the 64-bit limits would overflow; such points are far outside the map anyway.
constexpr int64_t kFar = std::numeric_limits<int64_t>::max() / 4;
int64_t Tame(int64_t v) {
  return v > kFar ? kFar : (v < -kFar ? -kFar : v);
}
}  // namespace

TLevel BuiltInLevel() {
  TLevel level;
  TTileMap& cells = level.Cells;
  for (int32_t col = 0; col <= 30; ++col) cells[col][10] = kSolid;  // the floor
  for (int32_t col = 10; col <= 12; ++col) cells[col][7] = kSolid;
  cells[15][8] = kSolid;
  cells[16][9] = kSolid;
  cells[17][9] = kSolid;
  return level;
}

void LayOutLevel(const TLevel& level) {
  TileMap = level.Cells;
}

int32_t TileAt(int64_t column, int64_t row) {
  if (column < 0 || column >= MapSize || row < 0 || row >= MapSize) return 0;
  return TileMap[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

TCell CellUnderViewPoint(int64_t px, int64_t py) {
  // Window column 0 starts one tile left of the view, hence the added TileSize: unscrolled, px 100
  // gives (100 + 32) / 32 = column 4, while py 100 gives row 3.
  return {ScrollCol + (Tame(px) - ScrollPixelX + TileSize) / TileSize,
          ScrollRow + (Tame(py) - ScrollPixelY) / TileSize};
}

int32_t TileUnderViewPoint(int64_t px, int64_t py) {
  const TCell cell = CellUnderViewPoint(px, py);
  return TileAt(cell.Column, cell.Row);
}

void ResetWorld() {
  TileMap = {};
  ScrollCol = 0;
  ScrollRow = 0;
  ScrollPixelX = 0;
  ScrollPixelY = 0;
}

}  // namespace stickpuff::world
