#include "world/finish_line.h"

#include <cstdint>

namespace stickpuff::world {

engine::TRect ViewToMap(const engine::TRect& view) {
  // Window column j, showing map column ScrollCol + j, starts at view x
  // 32j + ScrollPixelX − 32 (and rows likewise, without the one-column lead).
  const int64_t dx = int64_t{TileSize} * ScrollCol - ScrollPixelX + TileSize;
  const int64_t dy = int64_t{TileSize} * ScrollRow - ScrollPixelY;
  return engine::TRect::At(int64_t{view.Left} + dx, int64_t{view.Top} + dy,
                           int64_t{view.Right} - view.Left, int64_t{view.Bottom} - view.Top);
}

bool TouchesFinish(const TLevel& level, const engine::TRect& view_box) {
  return level.Finish.has_value() && ViewToMap(view_box).Overlaps(*level.Finish);
}

}  // namespace stickpuff::world
