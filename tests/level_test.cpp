/*
 * Checks the built-in level's tile grid and the arithmetic that turns a point in the view into a
 * cell of it. The grid and the scroll position are globals, so the fixture resets the world and
 * lays the level out before each test, and resets it again afterwards. A lookup goes from the view
 * point through the scroll position to a column and row, and from there to a tile number, 0 being
 * empty.
 */
#include "world/level.h"

#include <gtest/gtest.h>

namespace stickpuff::world {
namespace {

class LevelTest : public ::testing::Test {
 protected:
  LevelTest() {
    ResetWorld();
    LayOutLevel(BuiltInLevel());
  }
  ~LevelTest() override { ResetWorld(); }
};

TEST_F(LevelTest, LayoutWritesThirtySevenFloorAndLedgeCells) {
  int solid = 0;
  // The floor is 31 cells and the ledges 3 + 1 + 2; counting the whole map shows that nothing else
  // was written.
  for (int col = 0; col < MapSize; ++col)
    for (int row = 0; row < MapSize; ++row) solid += TileMap[col][row] != 0 ? 1 : 0;
  EXPECT_EQ(solid, 37);
  for (int col = 0; col <= 30; ++col) EXPECT_EQ(TileMap[col][10], 3) << col;
  EXPECT_EQ(TileMap[31][10], 0) << "the floor ends at column 30";
  for (int col : {10, 11, 12}) EXPECT_EQ(TileMap[col][7], 3);
  EXPECT_EQ(TileMap[15][8], 3);
  EXPECT_EQ(TileMap[16][9], 3);
  EXPECT_EQ(TileMap[17][9], 3);
  EXPECT_EQ(TileMap[15][9], 0);
}

// Unscrolled, the column is (px + 32) / 32 and the row py / 32. The cut makes index 0 nearly two
// tiles wide: px from -63 to -1 is column 0, and -64 is the first in column -1.
TEST_F(LevelTest, CellUnderViewPointTruncatesTowardZero) {
  const struct {
    int64_t px, py, column, row;
  } cases[] = {
      {0, 320, 1, 10}, {-1, 320, 0, 10}, {-32, 320, 0, 10}, {-33, 320, 0, 10}, {-64, 320, -1, 10},
      {31, 319, 1, 9}, {32, 0, 2, 0},    {0, -31, 1, 0},    {0, -32, 1, -1},
  };
  for (const auto& c : cases) {
    const TCell cell = CellUnderViewPoint(c.px, c.py);
    EXPECT_EQ(cell.Column, c.column) << "(" << c.px << ", " << c.py << ")";
    EXPECT_EQ(cell.Row, c.row) << "(" << c.px << ", " << c.py << ")";
  }
  EXPECT_EQ(TileUnderViewPoint(0, 320), 3);
}

TEST_F(LevelTest, ScrollStateMapsViewPointsLikeTheDrawnTiles) {
  // Every pixel of the drawn window maps back to the cell drawn there.
  for (const auto& [col, px] : {std::pair{0, 0}, {3, 17}, {80, 32}, {5, 1}}) {
    ScrollCol = col;
    ScrollPixelX = px;
    for (int j = 0; j < TileWindowCells; ++j) {
      for (int dx : {0, 31}) {
        const TCell cell = CellUnderViewPoint(TileWindowX(j) + dx, TileWindowY(10) + 5);
        EXPECT_EQ(cell.Column, col + j) << "scroll " << col << "/" << px << " window column " << j;
        EXPECT_EQ(cell.Row, 10);
      }
    }
  }
  // (c, 32) shows the same picture and cells as (c - 1, 0).
  ScrollCol = 4;
  ScrollPixelX = 32;
  const TCell a = CellUnderViewPoint(200, 100);
  ScrollCol = 3;
  ScrollPixelX = 0;
  const TCell b = CellUnderViewPoint(200, 100);
  // Column 10 both ways: 200 / 32 is 6 past column 4, and 232 / 32 is 7 past column 3.
  EXPECT_EQ(a.Column, b.Column);
}

// The extreme values test the scroll arithmetic as well as the bounds check: neither may wrap them
// back into the map.
TEST_F(LevelTest, CellsOutsideTheMapReadAsEmpty) {
  const struct {
    int64_t column, row;
  } outside[] = {{-1, 10}, {101, 10}, {5, -1}, {5, 101}, {INT64_MAX, 0}, {0, INT64_MIN}};
  for (const auto& c : outside) EXPECT_EQ(TileAt(c.column, c.row), 0);
  EXPECT_EQ(TileUnderViewPoint(INT64_MAX, INT64_MAX), 0);
  EXPECT_EQ(TileUnderViewPoint(INT64_MIN, INT64_MIN), 0);
}

}  // namespace
}  // namespace stickpuff::world
