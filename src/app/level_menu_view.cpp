/*
 * Paints the open menu from back to front: the dark inside, the wall, then the text, with the lit
 * row filled before its own text. Positions come from the menu's layout, the same one EntryAt
 * uses, so the rows drawn are the rows the pointer hits. The surface's clip and the canvas's brush
 * and font are borrowed and put back.
 */
#include "app/level_menu_view.h"

#include <string>

#include "app/tick_time.h"

namespace stickpuff::app {
namespace {

constexpr int32_t kCell = TLevelMenuLayout::kCell;

// Fills `rect` where it meets the clip the frame is drawing in.
void FillInClip(engine::TSurface& surface, const engine::TRect& rect, engine::TPixel pixel) {
  // Fill takes no rectangle, so the clip is narrowed to the part wanted and then restored. Left
  // narrowed, it would cut off everything drawn afterwards.
  const engine::TRect clip = surface.Clip();
  const engine::TRect part = clip.Intersection(rect);
  if (part.Empty()) return;
  surface.SetClip(part);
  surface.Fill(pixel);
  surface.SetClip(clip);
}

void DrawWall(const TLevelMenuLayout& layout, engine::TSurface& surface,
              const engine::TPictureCollectionItem& tiles) {
  const engine::TRect& panel = layout.Panel;
  for (int32_t x = panel.Left; x < panel.Right; x += kCell) {
    tiles.Draw(surface, x, panel.Top, kMenuWallTile);
    tiles.Draw(surface, x, panel.Bottom - kCell, kMenuWallTile);
  }
  // The corners belong to the top and bottom rows, so the sides start one tile in and stop one
  // tile short.
  for (int32_t y = panel.Top + kCell; y < panel.Bottom - kCell; y += kCell) {
    tiles.Draw(surface, panel.Left, y, kMenuWallTile);
    tiles.Draw(surface, panel.Right - kCell, y, kMenuWallTile);
  }
}

// The text's top so that its cell sits in the middle of `row`.
int32_t TextTop(engine::TCanvas& canvas, const engine::TRect& row) {
  // With a font 20 pixels high the text starts (32 - 20) / 2 - 2 = 4 pixels below the row's top.
  return row.Top + (kCell - canvas.Font.PixelHeight()) / 2 - 2;
}

}  // namespace

void DrawLevelMenu(const TLevelMenu& menu, engine::TSurface& surface, engine::TCanvas& canvas,
                   const engine::TPictureCollectionItem& tiles) {
  if (!menu.IsOpen()) return;
  const TLevelMenuLayout& layout = menu.Layout();
  const engine::TRect inside = {layout.Panel.Left + kCell, layout.Panel.Top + kCell,
                                layout.Panel.Right - kCell, layout.Panel.Bottom - kCell};
  FillInClip(surface, inside, kMenuInside);
  DrawWall(layout, surface, tiles);

  // Copies, taken before the changes below, because the canvas belongs to the caller.
  const engine::TBrushStyle brush = canvas.BrushStyle;
  const engine::TFont font = canvas.Font;
  // A clear brush lets the lit row and the dark inside show behind the letters.
  canvas.BrushStyle = engine::TBrushStyle::bsClear;
  canvas.Font.Color = kMenuTextColor;
  // Set before the first TextTop, which centres by the font's pixel height.
  canvas.Font.Size = kMenuFontSize;

  // Leaves the row's first tile free for the mark of the selected row.
  const int32_t text_left = layout.Title.Left + kCell + 4;
  canvas.TextOut(text_left, TextTop(canvas, layout.Title), kLevelMenuTitle);
  const std::vector<TLevelMenuEntry>& entries = menu.Entries();
  // More above or below than the panel shows: a mark at the right of the
  // title row or of the last row.
  if (menu.Top() > 0) {
    canvas.TextOut(layout.Title.Right - 20, TextTop(canvas, layout.Title), "^");
  }
  if (entries.empty()) {
    canvas.TextOut(text_left, TextTop(canvas, layout.Row(0)), kNoLevels);
  }
  for (size_t shown = 0; shown < layout.Rows; ++shown) {
    const size_t index = menu.Top() + shown;
    // The layout has one row even when there are no entries, so an index can pass the end.
    if (index >= entries.size()) break;
    const engine::TRect row = layout.Row(shown);
    if (index == menu.Selected()) {
      FillInClip(surface, row, kMenuLit);
      tiles.Draw(surface, row.Left, row.Top, kMenuMarkTile);
    }
    const TLevelMenuEntry& entry = entries[index];
    const int32_t top = TextTop(canvas, row);
    canvas.TextOut(text_left, top, entry.Name);
    const std::string time = entry.BestTicks ? FormatTicks(*entry.BestTicks) : kNoBestTime;
    // Measured so that the times line up at their right ends, 40 pixels short of the row's edge.
    // The scroll marks, 20 pixels from that edge, fit in the gap.
    const engine::TRect extent = canvas.TextExtent(0, top, time);
    canvas.TextOut(row.Right - 8 - extent.Width() - kCell, top, time);
  }
  // With 20 entries and 10 rows the mark shows at top 3 (13 < 20) and is gone at top 10.
  if (menu.Top() + layout.Rows < entries.size()) {
    const engine::TRect last = layout.Row(layout.Rows - 1);
    canvas.TextOut(layout.Title.Right - 20, TextTop(canvas, last), "v");
  }

  canvas.BrushStyle = brush;
  canvas.Font = font;
}

}  // namespace stickpuff::app
