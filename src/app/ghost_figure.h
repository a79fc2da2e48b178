#pragma once
// The ghost as one frame draws it: the recorded figure's picture at its place
// on the map, moved with the view's scroll, see-through, and the fainter the
// nearer it comes to the player's own figure, so that racing close to it the
// player still sees where they are.

#include <cstdint>

#include "app/ghost.h"
#include "engine/picture.h"
#include "engine/rect.h"
#include "engine/sprite.h"
#include "engine/surface.h"

namespace stickpuff::app {

// How see-through the ghost is away from the player (of 255), and within how
// many pixels of the player's figure it fades, to nothing where the two meet.
inline constexpr uint8_t kGhostAlpha = 120;
inline constexpr int32_t kGhostFadeDistance = 48;

struct TGhostLook {
  const engine::TPictureCollectionItem* Image = nullptr;  // null: nothing is drawn
  int32_t Pattern = 0;
  int32_t X = 0;  // the picture's top-left corner in the view
  int32_t Y = 0;
  uint8_t Alpha = 0;
  engine::TRect Extent;  // what drawing it may change

  bool operator==(const TGhostLook&) const = default;
};

// The ghost at `frame` (none: nothing drawn) in `image`, under the scroll as
// it stands now, beside the player drawn as `player` says.
TGhostLook GhostLook(const TGhostFrame* frame, const engine::TPictureCollectionItem& image,
                     const engine::TImageSprite::TPlacement& player);

// Draws `look` within `surface`'s clip.
void DrawGhost(engine::TSurface& surface, const TGhostLook& look);

}  // namespace stickpuff::app
