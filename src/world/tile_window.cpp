/*
 * Fills a window from the scroll as it stands; the scroll cell is widened to 64 bits so that
 * adding an index cannot overflow.
 */
#include "world/tile_window.h"

namespace stickpuff::world {

TTileWindow TTileWindow::Current() {
  TTileWindow window;
  window.PixelX = ScrollPixelX;
  window.PixelY = ScrollPixelY;
  for (int32_t i = 0; i < TileWindowCells; ++i) {
    for (int32_t j = 0; j < TileWindowCells; ++j) {
      window.Tiles[static_cast<size_t>(i) * TileWindowCells + static_cast<size_t>(j)] =
          TileAt(int64_t{ScrollCol} + j, int64_t{ScrollRow} + i);
    }
  }
  return window;
}

}  // namespace stickpuff::world
