#pragma once
// What changed on the screen from one presented frame to the next: the
// sprites that moved, turned up, went or changed their picture (where they
// were and where they are), the tiles when the scroll or the map under the
// window changed, and the heads-up text when it says something else. A frame
// then draws and shows only that. Whatever it cannot vouch for, it marks
// whole: the first frame, a display that lost its pixels, a frame that broke
// off before it was shown, a sprite that is not an image sprite. The pictures
// themselves are taken to stay as they are between the display's
// initialisation and its next restore, which marks everything anyway.

#include <cstdint>
#include <vector>

#include "app/ghost_figure.h"
#include "app/heads_up_text.h"
#include "engine/damage.h"
#include "engine/picture.h"
#include "engine/sprite.h"
#include "world/tile_window.h"

namespace stickpuff::app {

class TFrameDamage {
 public:
  // Compares the frame about to be drawn with the one presented last.
  // `everything` marks it all, as the display asks after it lost its pixels.
  // `tiles` is the window the frame draws with the "tiles" entry `tile_images`;
  // `ghost` is drawn over the tiles, under the sprites.
  const engine::TDamage& Collect(bool everything, const engine::TRect& bounds,
                                 const world::TTileWindow& tiles,
                                 const engine::TPictureCollectionItem& tile_images,
                                 const engine::TSpriteEngine& sprites, const TGhostLook& ghost,
                                 const THeadsUpText& text);
  // The frame from the last Collect is on the screen: the next is compared with it.
  void Presented();

 private:
  // A sprite as the frame draws it.
  struct TDrawnSprite {
    uint64_t Serial = 0;
    const engine::TPictureCollectionItem* Image = nullptr;
    int32_t Pattern = 0;
    engine::TRect Extent;

    bool SameLook(const TDrawnSprite& other) const {
      return Image == other.Image && Pattern == other.Pattern && Extent == other.Extent;
    }
  };
  struct TScreen {
    engine::TRect Bounds;
    world::TTileWindow Tiles;
    const engine::TPictureCollectionItem* TileImages = nullptr;
    std::vector<TDrawnSprite> Sprites;  // in drawing order
    TGhostLook Ghost;
    THeadsUpText Text;
  };

  // Fills `screen.Sprites`; false when a drawn sprite is not an image sprite.
  static bool TakeSprites(const engine::TSpriteEngine& sprites, std::vector<TDrawnSprite>& out);
  void AddTileChanges();
  void AddSpriteChanges();
  void AddTextChanges();

  TScreen shown_;  // as presented last
  TScreen next_;   // as being drawn
  bool shown_known_ = false;
  bool drawing_ = false;  // between Collect and Presented
  engine::TDamage damage_;
  std::vector<bool> shown_matched_;  // per sprite of shown_, while comparing
};

}  // namespace stickpuff::app
