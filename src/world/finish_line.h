#pragma once
// Whether the figure has reached a level's finish. The finish lies on the map,
// the figure is drawn in the view; the scroll state relates the two.

#include "engine/rect.h"
#include "world/level.h"

namespace stickpuff::world {

// `view` (pixels of the drawing surface) as map pixels under the scroll as it
// stands: map column c spans map x 32c to 32c + 31 wherever it is drawn.
engine::TRect ViewToMap(const engine::TRect& view);

// Whether the box `view_box`, in view pixels, overlaps `level`'s finish: they
// share at least one pixel (edges that only touch do not). Never true for a
// level without a finish.
bool TouchesFinish(const TLevel& level, const engine::TRect& view_box);

}  // namespace stickpuff::world
