#pragma once
// How the level menu looks: a panel walled with the level's own earth tiles,
// dark inside, the title and one row per level shown with its best time, the
// picked-out row lit and marked with a tile. Drawn over the frame, inside the
// surface's clip like everything else the frame draws.

#include "app/level_menu.h"
#include "engine/canvas.h"
#include "engine/picture.h"
#include "engine/surface.h"

namespace stickpuff::app {

inline constexpr const char* kLevelMenuTitle = "Levels";
inline constexpr const char* kNoLevels = "No levels found";
// What a level without a best time shows where the time goes.
inline constexpr const char* kNoBestTime = "-:--.--";
// The tile of the "tiles" picture the wall is built of (the solid block), and
// the one that marks the row picked out (a slope, pointing at it).
inline constexpr int32_t kMenuWallTile = 3;
inline constexpr int32_t kMenuMarkTile = 1;
inline constexpr engine::TPixel kMenuInside = engine::RGBPixel(24, 28, 40);
inline constexpr engine::TPixel kMenuLit = engine::RGBPixel(70, 90, 140);
inline constexpr engine::TColor kMenuTextColor = 0x00FFFFFF;  // white, as 0x00BBGGRR
inline constexpr int32_t kMenuFontSize = 16;

// Draws `menu` as it stands onto `surface` (with `canvas`, bound to it, for
// the text and `tiles` for the wall). The canvas's brush and font are as
// they were afterwards. Draws nothing when the menu is closed.
void DrawLevelMenu(const TLevelMenu& menu, engine::TSurface& surface, engine::TCanvas& canvas,
                   const engine::TPictureCollectionItem& tiles);

}  // namespace stickpuff::app
