/*
 * Turns a recorded frame into a position, extent and opacity in the current view, which DrawGhost
 * then blends onto the surface. The scroll must already be the one this frame's sprites use.
 */
#include "app/ghost_figure.h"

#include <algorithm>
#include <cstdlib>

#include "world/finish_line.h"

namespace stickpuff::app {

TGhostLook GhostLook(const TGhostFrame* frame, const engine::TPictureCollectionItem& image,
                     const engine::TImageSprite::TPlacement& player) {
  if (frame == nullptr) return {};
  // Map pixels to view pixels under the scroll the sprites are drawn with.
  const engine::TRect origin = world::ViewToMap(engine::TRect::At(0, 0, 1, 1));
  TGhostLook look;
  look.X = engine::ClampToInt32(int64_t{frame->MapX} - origin.Left);
  look.Y = engine::ClampToInt32(int64_t{frame->MapY} - origin.Top);
  look.Extent = image.Extent(look.X, look.Y, frame->Pattern);
  if (look.Extent.Empty()) return {};
  int64_t apart = kGhostFadeDistance;
  if (player.Image != nullptr) {
    // The larger of the two axis distances counts. At 12 pixels apart the alpha is 120 * 12 / 48 =
    // 30; from 48 on it stays 120, as it does when the player has no picture.
    apart = std::max(std::abs(int64_t{look.X} - player.X), std::abs(int64_t{look.Y} - player.Y));
  }
  const int64_t alpha =
      int64_t{kGhostAlpha} * std::min<int64_t>(apart, kGhostFadeDistance) / kGhostFadeDistance;
  // An empty look makes undrawn ghosts compare equal wherever they stand, so TFrameDamage marks
  // nothing for them.
  if (alpha == 0) return {};
  look.Image = &image;
  look.Pattern = frame->Pattern;
  look.Alpha = static_cast<uint8_t>(alpha);
  return look;
}

void DrawGhost(engine::TSurface& surface, const TGhostLook& look) {
  if (look.Image == nullptr) return;
  look.Image->DrawBlended(surface, look.X, look.Y, look.Pattern, look.Alpha);
}

}  // namespace stickpuff::app
