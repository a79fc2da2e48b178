#pragma once
// The heads-up text of one frame: each line, where it goes and the rectangle
// its letters may cover. Worked out before the frame is drawn, so that the
// frame knows whether the text changed.

#include <array>
#include <cstdint>
#include <string>

#include "engine/rect.h"
#include "engine/surface.h"

namespace stickpuff::app {

struct THeadsUpLine {
  int32_t X = 0;
  int32_t Y = 0;
  std::string Text;
  engine::TColor Color = 0;
  engine::TRect Extent;

  bool operator==(const THeadsUpLine&) const = default;
};

// The tick rate, the player's animation position, then a notice (empty most
// of the time): the game is paused, or the volume just changed. Last the
// try's time, in the top right corner, on a level with a finish.
using THeadsUpText = std::array<THeadsUpLine, 4>;

}  // namespace stickpuff::app
