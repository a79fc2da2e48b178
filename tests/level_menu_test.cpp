// The level menu's state without drawing: where its panel goes, how the keys
// move the selection round the list and scroll it, what the pointer hits,
// and the times it shows.

#include "app/level_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/tick_time.h"

namespace stickpuff::app {
namespace {

// With a tile kept free above and below, 453 - 64 = 389 holds twelve whole tiles. Three of those
// go to the two walls and the title, so nine rows fit, and the scrolling cases below count on that
// nine.
constexpr engine::TRect kView = {0, 0, 632, 453};

std::vector<TLevelMenuEntry> Entries(size_t count) {
  std::vector<TLevelMenuEntry> entries;
  for (size_t i = 0; i < count; ++i) {
    entries.push_back({"level " + std::to_string(i), "level" + std::to_string(i), std::nullopt});
  }
  return entries;
}

// The view is given before the entries, so there are rows to scroll the selection into when the
// menu opens. The change that opening raises is still pending on return.
TLevelMenu OpenMenu(size_t count, size_t selected = 0) {
  TLevelMenu menu;
  menu.SetView(kView);
  menu.Open(Entries(count), selected);
  return menu;
}

// A tick is 16 ms, so the hundredths are ticks * 16 / 10 cut toward zero, below nought as well:
// -3751 gives -1:00.01. The two limits guard the arithmetic, as multiplying them by 16 would
// overflow, and so would negating the lowest. With whole minutes of 3750 ticks taken off first,
// the highest leaves 3307 ticks, 52912 ms, shown as 52.91.
TEST(TickTime, MinutesSecondsAndHundredthsAtSixteenMillisecondsATickCutNotRounded) {
  const struct {
    int64_t ticks;
    const char* shown;
  } cases[] = {
      {0, "0:00.00"},
      {1, "0:00.01"},       // 16 ms
      {6, "0:00.09"},       // 96 ms: cut, not rounded up to .10
      {62, "0:00.99"},      // 992 ms
      {63, "0:01.00"},      // 1008 ms
      {3749, "0:59.98"},    // 59984 ms
      {3750, "1:00.00"},    // a minute is a whole number of ticks
      {3751, "1:00.01"},    // 60016 ms
      {37500, "10:00.00"},  // minutes are not padded and not capped at an hour
      {-3751, "-1:00.01"},  // a time behind another
      {std::numeric_limits<int64_t>::max(), "2459565876494606:52.91"},
      {std::numeric_limits<int64_t>::min(), "-2459565876494606:52.92"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTicks(c.ticks), c.shown) << c.ticks;
}

// Both sides are whole tiles of 32, and centring splits what is left over. Four levels take 4 + 3
// tiles, 224 pixels, and (453 - 224) / 2 gives a top of 114. A view 200 wide holds six tiles,
// leaving 4 pixels on each side. The least panel is three tiles by four, so a 64 x 64 view gets
// negative corners rather than a panel without a row.
TEST(LevelMenuLayout, APanelOfWholeTilesCentredAndAsTallAsTheListWithinTheView) {
  const struct {
    const char* what;
    engine::TRect view;
    size_t entries;
    engine::TRect panel;
    size_t rows;
  } cases[] = {
      // 16 tiles wide; a wall row, the title, the rows, a wall row.
      {"four levels in the stored view", kView, 4, {60, 114, 572, 338}, 4},
      {"more than fit: a tile of room above and below", kView, 30, {60, 34, 572, 418}, 9},
      {"no levels still has a row to say so", kView, 0, {60, 162, 572, 290}, 1},
      {"a view larger than the stored one", {0, 0, 1264, 906}, 30, {376, 37, 888, 869}, 23},
      {"a narrow view: as wide as fits", {0, 0, 200, 453}, 2, {4, 146, 196, 306}, 2},
      {"a view too small to hold it is still centred on", {0, 0, 64, 64}, 5, {-16, -32, 80, 96}, 1},
  };
  for (const auto& c : cases) {
    const TLevelMenuLayout layout = LayOutLevelMenu(c.view, c.entries);
    EXPECT_EQ(layout.Panel, c.panel) << c.what;
    EXPECT_EQ(layout.Rows, c.rows) << c.what;
    // The wall is one tile thick and the title takes one more above the list; the rows fill the
    // rest down to the bottom wall.
    EXPECT_EQ(layout.List.Left, layout.Panel.Left + 32) << c.what;
    EXPECT_EQ(layout.List.Top, layout.Panel.Top + 64) << c.what;
    EXPECT_EQ(layout.List.Bottom, layout.Panel.Bottom - 32) << c.what;
  }
}

// The list scrolls no further than it must. With 20 entries and nine rows the top is at most 20 -
// 9 = 11: up from entry 0 selects 19 and puts the top there, and nine more presses reach 10, just
// above the rows shown, so the top follows to 10. A start beyond the list falls back to entry 0.
TEST(LevelMenu, UpAndDownGoRoundTheListAndScrollToKeepTheSelectionInSight) {
  const TMenuCommand up = TMenuCommand::Up;
  const TMenuCommand down = TMenuCommand::Down;
  const struct {
    const char* what;
    size_t entries;
    size_t start;
    std::vector<TMenuCommand> presses;
    size_t selected;
    size_t top;
  } cases[] = {
      {"down one", 4, 0, {down}, 1, 0},
      {"down past the last comes round to the first", 4, 3, {down}, 0, 0},
      {"up past the first comes round to the last", 4, 0, {up}, 3, 0},
      {"down and up again", 4, 1, {down, up}, 1, 0},
      {"one level: nowhere to go", 1, 0, {down, up, down}, 0, 0},
      {"no levels: nothing to select", 0, 0, {down, up}, 0, 0},
      // Nine rows fit in the stored view.
      {"down to the last row shown does not scroll",
       20,
       0,
       {down, down, down, down, down, down, down, down},
       8,
       0},
      {"one further scrolls by one",
       20,
       0,
       {down, down, down, down, down, down, down, down, down},
       9,
       1},
      {"up from the first scrolls to the end, full", 20, 0, {up}, 19, 11},
      {"round from the last back to the top", 20, 19, {down}, 0, 0},
      {"up from the top row shown scrolls back by one",
       20,
       19,
       {up, up, up, up, up, up, up, up, up},
       10,
       10},
      {"opened on an entry below the rows shown", 20, 15, {}, 15, 7},
      {"opened on an entry that is not there", 5, 9, {}, 0, 0},
  };
  for (const auto& c : cases) {
    TLevelMenu menu = OpenMenu(c.entries, c.start);
    // A move gives the empty outcome even with nowhere to go, so a caller need act only on a
    // choice or a close.
    for (TMenuCommand press : c.presses) EXPECT_EQ(menu.Press(press), TMenuOutcome{}) << c.what;
    EXPECT_EQ(menu.Selected(), c.selected) << c.what;
    EXPECT_EQ(menu.Top(), c.top) << c.what;
    EXPECT_TRUE(menu.IsOpen()) << c.what;
  }
}

TEST(LevelMenu, ChooseNamesTheSelectionAndBackCloses) {
  TLevelMenu menu = OpenMenu(3, 2);
  // Choosing reports the index and leaves the menu open: the Back that follows still finds
  // something to close. Closing after a choice is the caller's part.
  EXPECT_EQ(menu.Press(TMenuCommand::Choose), (TMenuOutcome{TMenuOutcome::TKind::Chosen, 2}));
  EXPECT_EQ(menu.Press(TMenuCommand::Back), (TMenuOutcome{TMenuOutcome::TKind::Closed, 0}));
  EXPECT_FALSE(menu.IsOpen());
  EXPECT_EQ(menu.Press(TMenuCommand::Choose), TMenuOutcome{}) << "a closed menu does nothing";

  TLevelMenu empty = OpenMenu(0);
  EXPECT_EQ(empty.Press(TMenuCommand::Choose), TMenuOutcome{}) << "nothing to choose";
  EXPECT_TRUE(empty.IsOpen());
}

TEST(LevelMenu, ThePointerHitsTheRowUnderItAsScrolled) {
  TLevelMenu menu = OpenMenu(20);
  // Once scrolled, the entry is the row's number plus the top: y = 385 is (385 - 98) / 32 = 8 rows
  // down, so entry 11. The right and bottom edges are outside, hence 539 hits and 540 misses.
  menu.Scroll(3);
  ASSERT_EQ(menu.Top(), 3u);
  const engine::TRect list = menu.Layout().List;
  ASSERT_EQ(list, (engine::TRect{92, 98, 540, 386}));
  const struct {
    const char* what;
    int32_t x, y;
    std::optional<size_t> entry;
  } cases[] = {
      {"the first row's corner", 92, 98, 3},
      {"the first row's last pixel", 539, 129, 3},
      {"the second row's first line", 92, 130, 4},
      {"the last row shown", 300, 385, 11},
      {"just left of the rows, on the wall", 91, 100, std::nullopt},
      {"just right of the rows", 540, 100, std::nullopt},
      {"the title row", 300, 97, std::nullopt},
      {"just below the rows", 300, 386, std::nullopt},
      {"outside the view", -5, -5, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(menu.EntryAt(c.x, c.y), c.entry) << c.what;

  TLevelMenu short_list = OpenMenu(2);
  const engine::TRect row = short_list.Layout().Row(1);
  EXPECT_EQ(short_list.EntryAt(row.Left, row.Top), 1u);
  EXPECT_EQ(short_list.EntryAt(row.Left, row.Bottom), std::nullopt) << "below the last entry";
  short_list.Close();
  EXPECT_EQ(short_list.EntryAt(row.Left, row.Top), std::nullopt) << "a closed menu has no rows";
}

TEST(LevelMenu, PointingSelectsAndAClickChoosesOrClosesOutsideThePanel) {
  TLevelMenu menu = OpenMenu(5);
  const engine::TRect row3 = menu.Layout().Row(3);
  // Opening counts as a change; it is taken here so that the next one seen comes from the pointer.
  menu.TakeChanged();
  menu.Point(row3.Left + 10, row3.Top + 10);
  EXPECT_EQ(menu.Selected(), 3u);
  EXPECT_TRUE(menu.TakeChanged());
  menu.Point(row3.Left + 20, row3.Top + 20);
  EXPECT_FALSE(menu.TakeChanged()) << "moving within the row changes nothing shown";
  const engine::TRect& panel = menu.Layout().Panel;
  menu.Point(panel.Left + 4, panel.Top + 4);
  EXPECT_EQ(menu.Selected(), 3u) << "the wall selects nothing";

  const engine::TRect row1 = menu.Layout().Row(1);
  // The click goes by the row under it, not by the selection, which is still on 3.
  EXPECT_EQ(menu.Click(row1.Left, row1.Top), (TMenuOutcome{TMenuOutcome::TKind::Chosen, 1}));
  EXPECT_EQ(menu.Click(panel.Left + 4, panel.Top + 4), TMenuOutcome{}) << "the wall";
  EXPECT_TRUE(menu.IsOpen());
  EXPECT_EQ(menu.Click(panel.Left - 1, panel.Top), (TMenuOutcome{TMenuOutcome::TKind::Closed, 0}));
  EXPECT_FALSE(menu.IsOpen());
}

TEST(LevelMenu, TheWheelScrollsWithinTheListAndTheSelectionStaysInSight) {
  TLevelMenu menu = OpenMenu(20);
  menu.Scroll(-2);
  EXPECT_EQ(menu.Top(), 0u) << "not above the first";
  menu.Scroll(4);
  EXPECT_EQ(menu.Top(), 4u);
  EXPECT_EQ(menu.Selected(), 4u) << "the selection comes along to the first row shown";
  menu.Scroll(100);
  // The selection is carried along from 4 to 11 here, and scrolling back to the top then leaves it
  // at 8, the last of the rows 0 to 8.
  EXPECT_EQ(menu.Top(), 11u) << "not past the last";
  menu.Scroll(-100);
  EXPECT_EQ(menu.Top(), 0u);
  EXPECT_EQ(menu.Selected(), 8u) << "to the last row shown";

  TLevelMenu short_list = OpenMenu(3);
  short_list.Scroll(2);
  EXPECT_EQ(short_list.Top(), 0u) << "a list that fits does not scroll";
}

TEST(LevelMenu, AShrunkViewKeepsTheSelectionInSight) {
  TLevelMenu menu = OpenMenu(20, 8);
  ASSERT_EQ(menu.Top(), 0u);
  // Three rows ending at the selected entry 8 start at 6; keeping the old top of 0 would leave the
  // selection out of sight.
  menu.SetView({0, 0, 632, 256});  // room for three rows
  ASSERT_EQ(menu.Layout().Rows, 3u);
  EXPECT_EQ(menu.Top(), 6u);
  EXPECT_EQ(menu.EntryAt(menu.Layout().Row(2).Left, menu.Layout().Row(2).Top), 8u);
}

// TakeChanged clears what it reports, so each call answers for what happened since the one before.
TEST(LevelMenu, WhatItShowsChangingIsToldOnceEachTime) {
  TLevelMenu menu;
  menu.SetView(kView);
  EXPECT_FALSE(menu.TakeChanged()) << "a closed menu shows nothing";
  menu.Open(Entries(3));
  EXPECT_TRUE(menu.TakeChanged());
  EXPECT_FALSE(menu.TakeChanged());
  menu.Press(TMenuCommand::Down);
  EXPECT_TRUE(menu.TakeChanged());
  menu.Press(TMenuCommand::Choose);
  EXPECT_FALSE(menu.TakeChanged()) << "choosing shows nothing new by itself";
  menu.SetView({0, 0, 800, 600});
  EXPECT_TRUE(menu.TakeChanged());
  menu.Close();
  EXPECT_TRUE(menu.TakeChanged());
  menu.Close();
  EXPECT_FALSE(menu.TakeChanged());
  menu.SetView(kView);
  EXPECT_FALSE(menu.TakeChanged()) << "a view changing under a closed menu";
}

}  // namespace
}  // namespace stickpuff::app
