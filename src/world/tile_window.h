#pragma once
// The tile window as one frame draws it: the scroll's pixel offsets and the
// 21 × 21 tile numbers under it, taken together at the start of the frame,
// before the moves change the scroll. Kept, it also tells the next frame what
// the tiles looked like.

#include <array>
#include <cstddef>
#include <cstdint>

#include "world/level.h"

namespace stickpuff::world {

struct TTileWindow {
  int32_t PixelX = 0;  // ScrollPixelX when taken
  int32_t PixelY = 0;  // ScrollPixelY when taken
  // Row by row: cell (j, i) at [i * TileWindowCells + j].
  std::array<int32_t, TileWindowCells * TileWindowCells> Tiles{};

  // The window over the map as the scroll stands now.
  static TTileWindow Current();

  int32_t Tile(int32_t j, int32_t i) const {
    return Tiles[static_cast<size_t>(i) * TileWindowCells + static_cast<size_t>(j)];
  }
  // Where cell (j, i) has its top-left corner, as TileWindowX and TileWindowY say.
  int32_t X(int32_t j) const { return TileSize * j + PixelX - TileSize; }
  int32_t Y(int32_t i) const { return TileSize * i + PixelY; }

  bool operator==(const TTileWindow&) const = default;
};

}  // namespace stickpuff::world
