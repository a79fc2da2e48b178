#pragma once
// The level menu's state: the levels it lists, the one picked out, which of
// them the panel shows when the list is taller than the view, and where the
// panel lies in the view. It reads no level and no best time: whoever opens
// it hands it the entries. It draws nothing either (level_menu_view.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/rect.h"

namespace stickpuff::app {

struct TLevelMenuEntry {
  std::string Name;  // as the menu shows it
  // What to load: a shipped level's name or a map file's path, as --level takes it.
  std::string Load;
  std::optional<int64_t> BestTicks;  // the player's best time here, if any

  bool operator==(const TLevelMenuEntry&) const = default;
};

// What a key or pad button asks of the menu.
enum class TMenuCommand { Up, Down, Choose, Back };

// What came of a press or a click.
struct TMenuOutcome {
  enum class TKind { None, Chosen, Closed };
  TKind Kind = TKind::None;
  size_t Index = 0;  // the entry chosen

  bool operator==(const TMenuOutcome&) const = default;
};

// The panel in view pixels, in whole tiles: a border one tile wide, a title
// row, then one row per entry shown.
struct TLevelMenuLayout {
  static constexpr int32_t kCell = 32;
  engine::TRect Panel;
  engine::TRect Title;
  engine::TRect List;  // the rows shown, each kCell high
  size_t Rows = 0;     // how many entries fit at once

  engine::TRect Row(size_t shown) const {
    const int32_t top = List.Top + static_cast<int32_t>(shown) * kCell;
    return {List.Left, top, List.Right, top + kCell};
  }
  bool operator==(const TLevelMenuLayout&) const = default;
};

// The panel for `entries` entries centred in `view`, as wide as fits up to
// kWidestColumns tiles and as tall as the entries need, up to what fits with a
// tile of room above and below. It always shows one row, however small the view.
TLevelMenuLayout LayOutLevelMenu(const engine::TRect& view, size_t entries);

class TLevelMenu {
 public:
  static constexpr int32_t kWidestColumns = 16;

  // Opens on `entries` with `selected` picked out (the first when there is no such entry).
  void Open(std::vector<TLevelMenuEntry> entries, size_t selected = 0);
  void Close();
  bool IsOpen() const { return open_; }

  const std::vector<TLevelMenuEntry>& Entries() const { return entries_; }
  size_t Selected() const { return selected_; }
  // The first entry shown.
  size_t Top() const { return top_; }

  // The view the panel is laid out in (the drawing surface's bounds); the
  // selection stays in sight when it shrinks.
  void SetView(const engine::TRect& view);
  const TLevelMenuLayout& Layout() const { return layout_; }

  // Up and Down move the selection, from either end round to the other,
  // scrolling to keep it in sight; Choose chooses it; Back closes the menu.
  TMenuOutcome Press(TMenuCommand command);
  // The pointer at (x, y) in view pixels picks out the entry under it.
  void Point(int32_t x, int32_t y);
  // A click: on an entry, chooses it; outside the panel, closes the menu.
  TMenuOutcome Click(int32_t x, int32_t y);
  // The wheel: scrolls the list by `rows` (down when positive) without
  // moving past either end; the selection follows when it would leave sight.
  void Scroll(int32_t rows);
  // The entry whose row is at (x, y), if one is.
  std::optional<size_t> EntryAt(int32_t x, int32_t y) const;

  // Whether what the menu shows changed since the last call (it opened or
  // closed, the selection or the scroll moved, the view changed): the frame
  // is then drawn whole.
  bool TakeChanged();

 private:
  void Select(size_t index);
  void KeepSelectionInSight();

  std::vector<TLevelMenuEntry> entries_;
  size_t selected_ = 0;
  size_t top_ = 0;
  bool open_ = false;
  bool changed_ = false;
  engine::TRect view_;
  TLevelMenuLayout layout_;
};

}  // namespace stickpuff::app
