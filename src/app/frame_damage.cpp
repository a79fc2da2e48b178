/*
 * Works out which parts of the screen the coming frame must redraw. Collect records that frame in
 * next_, then either marks everything or lets the tile, sprite and text passes compare next_ with
 * shown_ and add the rectangles that differ. Old places are added along with new ones, because
 * what was drawn there has to be painted over. Presented makes next_ the new baseline; a Collect
 * that follows another without it marks everything.
 */
#include "app/frame_damage.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace stickpuff::app {

using engine::TRect;

const engine::TDamage& TFrameDamage::Collect(bool everything, const TRect& bounds,
                                             const world::TTileWindow& tiles,
                                             const engine::TPictureCollectionItem& tile_images,
                                             const engine::TSpriteEngine& sprites,
                                             const TGhostLook& ghost, const THeadsUpText& text) {
  // Every field is filled even when the whole screen will be marked, because Presented turns this
  // record into the baseline of the next comparison.
  next_.Bounds = bounds;
  next_.Tiles = tiles;
  next_.TileImages = &tile_images;
  next_.Text = text;
  next_.Ghost = ghost;
  next_.Sprites.clear();
  const bool sprites_known = TakeSprites(sprites, next_.Sprites);

  damage_.Reset(bounds);
  // A frame drawn but never presented leaves the surface unlike the screen.
  if (everything || !shown_known_ || drawing_ || !sprites_known || bounds != shown_.Bounds) {
    damage_.AddAll();
  } else {
    AddTileChanges();
    AddSpriteChanges();
    AddTextChanges();
    // Every rectangle is drawn whole, in the frame's order, so the ghost
    // needs only its own place before and now.
    if (!(shown_.Ghost == next_.Ghost)) {
      damage_.Add(shown_.Ghost.Extent);
      damage_.Add(next_.Ghost.Extent);
    }
  }
  drawing_ = true;
  // This refers to a member, so the next Collect overwrites it.
  return damage_;
}

void TFrameDamage::Presented() {
  // Swapping saves copying the lists; the stale record left in next_ does no harm, since Collect
  // overwrites each of its fields.
  std::swap(shown_, next_);
  shown_known_ = true;
  drawing_ = false;
}

bool TFrameDamage::TakeSprites(const engine::TSpriteEngine& sprites,
                               std::vector<TDrawnSprite>& out) {
  bool known = true;
  sprites.VisitDrawnSprites([&](engine::TSprite& sprite) {
    const auto* image_sprite = dynamic_cast<const engine::TImageSprite*>(&sprite);
    if (image_sprite == nullptr) {
      known = false;  // it may draw anything anywhere
      return;
    }
    const engine::TImageSprite::TPlacement placed = image_sprite->Placement();
    // A sprite without a picture, or with an empty extent, is left out of the list. One that was
    // drawn before then counts as gone, and its old place is marked.
    if (placed.Image == nullptr) return;
    const TRect extent = placed.Image->Extent(placed.X, placed.Y, placed.Pattern);
    if (extent.Empty()) return;
    out.push_back({sprite.Serial(), placed.Image, placed.Pattern, extent});
  });
  return known;
}

void TFrameDamage::AddTileChanges() {
  const world::TTileWindow& was = shown_.Tiles;
  const world::TTileWindow& is = next_.Tiles;
  const engine::TPictureCollectionItem& images = *next_.TileImages;
  if (shown_.TileImages != next_.TileImages || was.PixelY != is.PixelY) {
    damage_.AddAll();
    return;
  }
  const int32_t cells = world::TileWindowCells;
  if (was.PixelX != is.PixelX) {
    // Everything the tiles draw moved sideways: in each row, the stretch from
    // the first to the last tile drawn there, before or now.
    for (int32_t i = 0; i < cells; ++i) {
      TRect row;
      for (int32_t j = 0; j < cells; ++j) {
        row = row.Bounds(images.Extent(was.X(j), was.Y(i), was.Tile(j, i)));
        row = row.Bounds(images.Extent(is.X(j), is.Y(i), is.Tile(j, i)));
      }
      damage_.Add(row);
    }
    return;
  }
  for (int32_t i = 0; i < cells; ++i) {
    for (int32_t j = 0; j < cells; ++j) {
      const int32_t before = was.Tile(j, i);
      const int32_t now = is.Tile(j, i);
      if (before == now) continue;
      // The scroll is the same in both windows here, so one position serves both tiles. Both
      // extents are still needed, as the two pictures may cover different areas.
      damage_.Add(images.Extent(is.X(j), is.Y(i), before));
      damage_.Add(images.Extent(is.X(j), is.Y(i), now));
    }
  }
}

void TFrameDamage::AddSpriteChanges() {
  const std::vector<TDrawnSprite>& was = shown_.Sprites;
  const std::vector<TDrawnSprite>& is = next_.Sprites;
  shown_matched_.assign(was.size(), false);
  // Sprites that look as they did still change pixels where they overlap
  // when their order changed: their shown places must then increase.
  bool reordered = false;
  bool any_unchanged = false;
  size_t last_unchanged = 0;
  for (const TDrawnSprite& now : is) {
    const auto before = std::find_if(was.begin(), was.end(),
                                     [&](const TDrawnSprite& s) { return s.Serial == now.Serial; });
    if (before == was.end()) {
      damage_.Add(now.Extent);  // turned up
      continue;
    }
    const auto index = static_cast<size_t>(before - was.begin());
    shown_matched_[index] = true;
    if (!before->SameLook(now)) {
      damage_.Add(before->Extent);
      damage_.Add(now.Extent);
      continue;
    }
    // Checking each index against the one before is enough to find a changed order. If A, B, C
    // were shown and now A, C, B are drawn, the indices run 0, 2, 1, and 1 < 2 reveals it. Sprites
    // that moved or changed picture are skipped, as both their places are marked already.
    if (any_unchanged && index < last_unchanged) reordered = true;
    any_unchanged = true;
    last_unchanged = index;
  }
  for (size_t i = 0; i < was.size(); ++i) {
    if (!shown_matched_[i]) damage_.Add(was[i].Extent);  // gone
  }
  if (reordered) {
    // Which sprites overlap is not worked out, so all of them are marked.
    for (const TDrawnSprite& s : was) damage_.Add(s.Extent);
    for (const TDrawnSprite& s : is) damage_.Add(s.Extent);
  }
}

void TFrameDamage::AddTextChanges() {
  // One differing line marks the old and new extents of all the lines.
  if (shown_.Text == next_.Text) return;
  for (const THeadsUpLine& line : shown_.Text) damage_.Add(line.Extent);
  for (const THeadsUpLine& line : next_.Text) damage_.Add(line.Extent);
}

}  // namespace stickpuff::app
