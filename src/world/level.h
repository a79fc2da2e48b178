#pragma once
// The level map and the view over it: unit-level state shared by the frame
// loop, the player and the clouds. View coordinates are pixels on the drawing
// surface; there are no world coordinates, scrolling moves the tiles instead.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/rect.h"

namespace stickpuff::world {

inline constexpr int32_t TileSize = 32;
inline constexpr int32_t MapSize = 101;

// Tile numbers indexed [column][row]: 0 empty, above 0 solid (and the pattern shown).
using TTileMap = std::array<std::array<int32_t, MapSize>, MapSize>;

inline TTileMap TileMap{};
inline int32_t ScrollCol = 0;     // map column shown in window column 0
inline int32_t ScrollRow = 0;     // map row shown in window row 0; never changes
inline int32_t ScrollPixelX = 0;  // 0 to 32; raising it moves the tiles right
inline int32_t ScrollPixelY = 0;  // never changes

// The TileWindow is 21 × 21 cells; window cell (j, i) shows map cell
// (ScrollCol + j, ScrollRow + i) with its top-left corner at TileWindowX(j), TileWindowY(i).
inline constexpr int32_t TileWindowCells = 21;
inline int32_t TileWindowX(int32_t j) {
  return TileSize * j + ScrollPixelX - TileSize;
}
inline int32_t TileWindowY(int32_t i) {
  return TileSize * i + ScrollPixelY;
}

// A level: the cells of the tile map and where the figure starts. The
// built-in one, or one read from a map a player drew (world/level_file.h).
struct TLevel {
  std::string Name = "classic";
  TTileMap Cells{};
  // The player's position (X, Y) at the start of the scroll.
  int32_t StartX = 100;
  int32_t StartY = 100;
  // The area that ends a try, in the map's pixels (map column c spans x 32c
  // to 32c + 31); none in a level to play about in.
  std::optional<engine::TRect> Finish;
  bool operator==(const TLevel&) const = default;
};

// The level the game is built around: a floor from column 0 to 30 with a
// ledge and two steps on it, the figure starting at (100, 100).
TLevel BuiltInLevel();

// Writes `level`'s cells into TileMap; FormShow runs it once, and again when
// the game starts over.
void LayOutLevel(const TLevel& level);

// The tile number of a map cell; a cell outside the map reads as empty.
int32_t TileAt(int64_t column, int64_t row);

struct TCell {
  int64_t Column;
  int64_t Row;
};
// The map cell drawn under view pixel (px, py); divisions truncate toward zero.
TCell CellUnderViewPoint(int64_t px, int64_t py);
// TileAt(CellUnderViewPoint(px, py)).
int32_t TileUnderViewPoint(int64_t px, int64_t py);

// Back to the program's starting state: all cells empty, no scroll. For tests
// and tools that run several games in one process.
void ResetWorld();

}  // namespace stickpuff::world
