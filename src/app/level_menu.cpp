/*
 * Keeps the menu's selection, scroll position and panel geometry in step as entries, view and
 * input change. Input that moves the selection goes through Select, which scrolls just far enough
 * to show it; Scroll works the other way and pulls the selection into the rows shown. The layout
 * depends on both the view and the number of entries, so Open and SetView work it out again before
 * they settle the scroll. Visible changes raise changed_, which TakeChanged hands over once.
 */
#include "app/level_menu.h"

#include <algorithm>
#include <utility>

namespace stickpuff::app {
namespace {

constexpr int32_t kCell = TLevelMenuLayout::kCell;

}  // namespace

// For a 640 by 480 view and 20 entries: 20 columns are cut to 16, and 15 - 2 - 3 leaves 10 rows.
// The panel is 512 by 416 at (64, 32), and the list runs from y 96 to 416, with the bottom border
// below it.
TLevelMenuLayout LayOutLevelMenu(const engine::TRect& view, size_t entries) {
  // Three columns are the least that leave a tile between the side walls. In a view narrower than
  // that the panel sticks out on both sides, with `left` below view.Left.
  const int32_t columns = std::clamp(view.Width() / kCell, 3, TLevelMenu::kWidestColumns);
  // A tile of room above and below; then the two border rows and the title row.
  const int32_t room = view.Height() / kCell - 2 - 3;
  const auto rows = static_cast<size_t>(std::max(room, 1));
  TLevelMenuLayout layout;
  // An empty list still gets one row, where the menu says that there are no levels. `rows` is at
  // least 1, so the clamp's bounds stay in order.
  layout.Rows = std::clamp<size_t>(entries, 1, rows);
  const int32_t width = columns * kCell;
  const int32_t height = (static_cast<int32_t>(layout.Rows) + 3) * kCell;
  const int32_t left = view.Left + (view.Width() - width) / 2;
  const int32_t top = view.Top + (view.Height() - height) / 2;
  layout.Panel = {left, top, left + width, top + height};
  layout.Title = {left + kCell, top + kCell, left + width - kCell, top + 2 * kCell};
  layout.List = {layout.Title.Left, layout.Title.Bottom, layout.Title.Right,
                 layout.Title.Bottom + static_cast<int32_t>(layout.Rows) * kCell};
  return layout;
}

void TLevelMenu::Open(std::vector<TLevelMenuEntry> entries, size_t selected) {
  entries_ = std::move(entries);
  open_ = true;
  changed_ = true;
  top_ = 0;
  // Must come before KeepSelectionInSight, which reads layout_.Rows.
  layout_ = LayOutLevelMenu(view_, entries_.size());
  selected_ = selected < entries_.size() ? selected : 0;
  KeepSelectionInSight();
}

void TLevelMenu::Close() {
  if (open_) changed_ = true;
  open_ = false;
}

void TLevelMenu::SetView(const engine::TRect& view) {
  if (view == view_) return;
  view_ = view;
  layout_ = LayOutLevelMenu(view_, entries_.size());
  KeepSelectionInSight();
  if (open_) changed_ = true;
}

TMenuOutcome TLevelMenu::Press(TMenuCommand command) {
  if (!open_) return {};
  const size_t count = entries_.size();
  switch (command) {
    case TMenuCommand::Up:
      // With no entries count - 1 would wrap round to a huge index, hence the check.
      if (count > 0) Select(selected_ == 0 ? count - 1 : selected_ - 1);
      return {};
    case TMenuCommand::Down:
      if (count > 0) Select(selected_ + 1 == count ? 0 : selected_ + 1);
      return {};
    case TMenuCommand::Choose:
      if (count == 0) return {};
      // The menu stays open after a choice; closing it is up to the caller.
      return {TMenuOutcome::TKind::Chosen, selected_};
    case TMenuCommand::Back:
      Close();
      return {TMenuOutcome::TKind::Closed, 0};
  }
  return {};
}

std::optional<size_t> TLevelMenu::EntryAt(int32_t x, int32_t y) const {
  if (!open_) return std::nullopt;
  const engine::TRect& list = layout_.List;
  if (x < list.Left || x >= list.Right || y < list.Top || y >= list.Bottom) return std::nullopt;
  // The bounds check above keeps y - list.Top from being negative. 70 pixels down a list whose
  // top_ is 5 is shown row 2, so entry 7.
  const size_t index = top_ + static_cast<size_t>((y - list.Top) / kCell);
  if (index >= entries_.size()) return std::nullopt;
  return index;
}

void TLevelMenu::Point(int32_t x, int32_t y) {
  if (const std::optional<size_t> index = EntryAt(x, y)) Select(*index);
}

TMenuOutcome TLevelMenu::Click(int32_t x, int32_t y) {
  if (!open_) return {};
  if (const std::optional<size_t> index = EntryAt(x, y)) {
    Select(*index);
    return {TMenuOutcome::TKind::Chosen, *index};
  }
  // A click on the border or the title row is inside the panel but on no entry, and does nothing.
  const engine::TRect& panel = layout_.Panel;
  if (x < panel.Left || x >= panel.Right || y < panel.Top || y >= panel.Bottom) {
    Close();
    return {TMenuOutcome::TKind::Closed, 0};
  }
  return {};
}

void TLevelMenu::Scroll(int32_t rows) {
  if (!open_ || entries_.size() <= layout_.Rows) return;
  // Signed, so that scrolling up past the first entry goes below zero and is clamped instead of
  // wrapping. With 20 entries and 10 rows the last top is 10: from 8, scrolling by 5 gives 13, cut
  // to 10.
  const auto last_top = static_cast<int64_t>(entries_.size() - layout_.Rows);
  const auto top =
      static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(top_) + rows, 0, last_top));
  if (top == top_) return;
  top_ = top;
  changed_ = true;
  // The selection stays on a row that is shown.
  selected_ = std::clamp(selected_, top_, top_ + layout_.Rows - 1);
}

bool TLevelMenu::TakeChanged() {
  return std::exchange(changed_, false);
}

void TLevelMenu::Select(size_t index) {
  if (index == selected_) return;
  selected_ = index;
  changed_ = true;
  KeepSelectionInSight();
}

void TLevelMenu::KeepSelectionInSight() {
  const size_t rows = layout_.Rows;
  size_t top = top_;
  if (selected_ < top) top = selected_;
  // With 10 rows, top 0 and entry 12 selected, top becomes 12 + 1 - 10 = 3, which shows entries 3
  // to 12.
  if (selected_ >= top + rows) top = selected_ + 1 - rows;
  // No empty rows below the last entry while there are entries above.
  if (entries_.size() >= rows)
    top = std::min(top, entries_.size() - rows);
  else
    top = 0;
  if (top != top_) changed_ = true;
  top_ = top;
}

}  // namespace stickpuff::app
