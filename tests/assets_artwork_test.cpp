// The artwork as the game draws it: patterns cut at the corners the game
// expects, the colour key of every sheet (the player's only once the display
// has initialised), and the content each pattern group must show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "headless_game.h"

namespace stickpuff::testing {
namespace {

using engine::PixelBlue;
using engine::PixelGreen;
using engine::PixelRed;
using engine::RGBPixel;
using engine::TPictureCollectionItem;
using engine::TPixel;

constexpr TPixel kBlue = RGBPixel(0, 0, 255);
constexpr TPixel kNavy = RGBPixel(0, 0, 128);
constexpr TPixel kBlack = RGBPixel(0, 0, 0);
constexpr TPixel kWhite = RGBPixel(255, 255, 255);
// Marks pixels nothing was drawn on: a surface is filled with it first, so a pixel that still
// holds it afterwards was left out by the colour key.
constexpr TPixel kSentinel = RGBPixel(1, 2, 3);

bool Orange(TPixel p) {
  return PixelRed(p) > 200 && PixelGreen(p) > 90 && PixelGreen(p) < 170 && PixelBlue(p) < 60;
}
// Brown means red over green over blue, with red from 80 to 210 and at least 40 above blue. The
// upper limit keeps the orange hands out, whose red of 255 is too bright.
bool Brown(TPixel p) {
  return PixelRed(p) > PixelGreen(p) && PixelGreen(p) > PixelBlue(p) && PixelRed(p) >= 80 &&
         PixelRed(p) <= 210 && PixelRed(p) - PixelBlue(p) >= 40;
}
// Green has to lead both other channels by more than 30, so no pixel can count as Green and Brown
// at once: Brown needs red above green.
bool Green(TPixel p) {
  return PixelGreen(p) > PixelRed(p) + 30 && PixelGreen(p) > PixelBlue(p) + 30;
}

// A pattern of a sheet as pixels, read straight from the picture.
struct TCell {
  // Borrowed from the game's image list, so a cell must not outlive the fixture's game.
  const engine::TDIB* Sheet;
  int32_t Left, Top, W, H;
  // Coordinates are relative to the cell and are not checked, so a value outside W or H reads a
  // neighbouring cell or past the sheet. For player pattern 13, whose corner is 96,48, At(0, 0)
  // reads index 48 * 320 + 96 = 15456.
  TPixel At(int32_t x, int32_t y) const {
    return Sheet->Pixels[static_cast<size_t>(Top + y) * Sheet->Width + Left + x];
  }
  // Takes a plain function pointer: the colour tests above and lambdas without captures fit, a
  // lambda that captures does not.
  int Count(bool (*what)(TPixel)) const {
    int n = 0;
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) n += what(At(x, y)) ? 1 : 0;
    return n;
  }
  // Compares with pure blue itself and not with the key the item holds, so the count does not
  // depend on how the key is set.
  int Drawn() const {
    int n = 0;
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) n += At(x, y) != kBlue ? 1 : 0;
    return n;
  }
};

// Each test gets a game of its own. The tests count on the player's key being pure blue by then,
// which PlayerKey below shows to happen in form.Show().
class Artwork : public ::testing::Test {
 protected:
  TPictureCollectionItem& Entry(const std::string& name) {
    return game_.form->DXImageList1.Find(name);
  }
  // Works out the corner for ten patterns to a row: player pattern 24 is column 4 of row 2, so 4 *
  // 32 = 128 across and 2 * 48 = 96 down. The pattern must lie on the sheet. A 200 pixel high
  // sheet has six full rows of 32 pixel cells, patterns 0 to 59, but only four of 48 pixel cells.
  TCell Cell(const std::string& name, int32_t pattern) {
    TPictureCollectionItem& e = Entry(name);
    const int32_t w = e.Width(), h = e.Height();
    return {&e.Picture, w * (pattern % 10), h * (pattern / 10), w, h};
  }
  THeadlessGame game_;
};

TEST_F(Artwork, PatternsAreCutTenToARowAndDrawnWithTheirKeyLeftOut) {
  struct TCorner {
    const char* Sheet;
    int32_t Pattern, Left, Top;
  };
  // The corners are written out instead of taken from Cell, so they also check the rule Cell uses.
  // Pattern 27 is column 7 of row 2: 224,96.
  for (const TCorner& c : {TCorner{"player", 13, 96, 48}, TCorner{"player", 24, 128, 96},
                           TCorner{"tiles", 3, 96, 0}, TCorner{"fartcloud", 1, 32, 0},
                           TCorner{"player", 0, 0, 0}, TCorner{"player", 27, 224, 96}}) {
    SCOPED_TRACE(std::string(c.Sheet) + " " + std::to_string(c.Pattern));
    TPictureCollectionItem& e = Entry(c.Sheet);
    engine::TSurface s(e.Width(), e.Height());
    s.Fill(kSentinel);
    e.Draw(s, 0, 0, c.Pattern);
    int drawn = 0;
    for (int32_t y = 0; y < e.Height(); ++y) {
      for (int32_t x = 0; x < e.Width(); ++x) {
        const TPixel sheet = e.Picture.Pixels[static_cast<size_t>(c.Top + y) * 320 + c.Left + x];
        // A key pixel must leave the sentinel standing, and any other pixel must arrive unchanged.
        ASSERT_EQ(s.At(x, y), sheet == kBlue ? kSentinel : sheet) << x << "," << y;
        drawn += sheet != kBlue ? 1 : 0;
      }
    }
    // Without this an empty pattern would pass, since each of its pixels would rightly leave the
    // sentinel alone.
    EXPECT_GT(drawn, 30) << "the pattern shows something";
  }
}

TEST_F(Artwork, NoPatternOfAnySheetDrawsThePureBlueOfItsBackground) {
  for (const char* name : {"player", "tiles", "fartcloud"}) {
    TPictureCollectionItem& e = Entry(name);
    EXPECT_TRUE(e.Transparent()) << name;
    EXPECT_EQ(e.TransparentColor(), 0x00FF0000u) << name << ": pure blue as 0x00BBGGRR";
    ASSERT_GT(e.PatternCount(), 0) << name;
    for (int32_t i = 0; i < e.PatternCount(); ++i) {
      engine::TSurface s(e.Width(), e.Height());
      s.Fill(kSentinel);
      e.Draw(s, 0, 0, i);
      // The surface held no blue before the draw, so blue found here can only have come from the
      // sheet.
      for (TPixel p : s.CopyPixels()) ASSERT_NE(p, kBlue) << name << " pattern " << i;
    }
  }
}

// Builds the form by hand because it has to look at the player's key both before and after Show().
// The services are declared ahead of the form and so are destroyed after it.
TEST(PlayerKey, TheStoredNavyIsReplacedWhenTheDisplayInitialisesSoTheBlueBackgroundDisappears) {
  world::ResetWorld();
  player::ResetPlayerState();
  engine::TManualClock clock;
  engine::TNullPresenter presenter;
  engine::TNullFontRasterizer font;
  THeldKeys keys;
  engine::TNoJoystick joystick;
  app::TPlatformServices services{clock, presenter, font, keys, joystick};
  app::TForm1 form(services);
  TPictureCollectionItem& player = form.DXImageList1.Find("player");
  EXPECT_EQ(player.TransparentColor(), 0x00800000u);
  for (TPixel p : player.Picture.Pixels) ASSERT_NE(p, kNavy) << "the stored key must match nothing";

  // Drawn with the stored key, the whole cell shows, background and all.
  form.DXImageList1.Restore();
  engine::TSurface s(32, 48);
  s.Fill(kSentinel);
  player.Draw(s, 0, 0, 0);
  // The corner of pattern 0 is background, so blue here proves that the stored key left nothing
  // out.
  EXPECT_EQ(s.At(0, 0), kBlue);

  form.Show();
  EXPECT_EQ(player.TransparentColor(), 0x00FF0000u);
  // The first draw left blue on the surface, and a keyed draw would not cover it. Without this
  // second fill the checks below would fail on old pixels.
  s.Fill(kSentinel);
  player.Draw(s, 0, 0, 0);
  EXPECT_EQ(s.At(0, 0), kSentinel);
  const std::vector<TPixel> pixels = s.CopyPixels();
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kBlue), 0);
}

TEST_F(Artwork, DrawingTilePatternZeroChangesNoPixel) {
  engine::TSurface s(100, 80);
  // Red holds x and green holds y, so no two pixels are alike and a shifted copy would show too.
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 100; ++x)
      s.Row(y)[x] = RGBPixel(uint8_t(x), uint8_t(y), uint8_t(x ^ y));
  const std::vector<TPixel> before = s.CopyPixels();
  // The places cover a draw well inside, one hanging over the top left, one over the bottom right,
  // and one that fits the last corner exactly: 68 + 32 = 100 and 48 + 32 = 80.
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{0, 0}, {34, 17}, {-5, -9}, {90, 70}, {68, 48}})
    Entry("tiles").Draw(s, x, y, 0);
  EXPECT_EQ(s.CopyPixels(), before);
}

TEST_F(Artwork, PlayerWalksBothWaysAndFartsFromAStrideIntoACrouch) {
  // Head, limbs and hands in every pattern the game animates.
  for (int i : {0, 1, 2, 3, 13, 14, 15, 16, 20, 21, 22, 23, 24, 25, 26, 27}) {
    const TCell c = Cell("player", i);
    EXPECT_GE(c.Count([](TPixel p) { return p == kWhite; }), 60)
        << "round white head, pattern " << i;
    EXPECT_GE(c.Count([](TPixel p) { return p == kBlack; }), 80)
        << "black outline and limbs, pattern " << i;
    EXPECT_GE(c.Count(Orange), 6) << "orange hands, pattern " << i;
  }
  // With mirrored set, column x of a is held against column 31 - x of b, so the left edge meets
  // the right edge. One differing pixel is enough for false.
  const auto same = [&](int a, int b, bool mirrored) {
    const TCell p = Cell("player", a), q = Cell("player", b);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x)
        if (p.At(x, y) != q.At(mirrored ? 31 - x : x, y)) return false;
    return true;
  };
  EXPECT_TRUE(same(0, 20, false)) << "the fart starts from walk pose 0";
  // Only the cells are mirrored, not the order of the steps: 0 pairs with 13, 1 with 14, and
  // likewise 20 with 24.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(same(i, 13 + i, true)) << "walking left mirrors walking right, pose " << i;
    EXPECT_TRUE(same(20 + i, 24 + i, true))
        << "the two fart sequences mirror each other, step " << i;
  }
  // Rules out a sheet that repeats one pose, which the mirror checks alone would accept.
  EXPECT_FALSE(same(0, 1, false)) << "the walk poses differ";
  EXPECT_FALSE(same(1, 3, false));

  // The crouch moves the head towards the right of the cell.
  const auto head_x = [&](int pattern) {
    const TCell c = Cell("player", pattern);
    double sum = 0;
    int n = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x)
        if (c.At(x, y) == kWhite) sum += x, ++n;
    // The mean column of the white pixels. Without any white this is 0.0 / 0, not a number, and
    // the comparisons below would fail; the loop at the top already asks for 60 white pixels.
    return sum / n;
  };
  // Each of these two steps must move the head by more than one pixel, while the last step may
  // keep it still but not take it back. Patterns 24 to 27 need no such check, being mirror images.
  EXPECT_LT(head_x(20) + 1, head_x(21));
  EXPECT_LT(head_x(21) + 1, head_x(22));
  EXPECT_GE(head_x(23), head_x(22));

  // 23 is 22 with fart lines added at its lower left; 27 at its lower right.
  const auto added = [&](int base, int with, bool left) {
    const TCell b = Cell("player", base), w = Cell("player", with);
    // Counts pixels that differ, whether added or erased. For the left side a change at 10,30 is
    // inside, while one at 20,30 or 10,20 is outside.
    int inside = 0, outside = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x)
        if (b.At(x, y) != w.At(x, y)) ((y >= 24 && (left ? x < 16 : x >= 16)) ? inside : outside)++;
    return std::make_pair(inside, outside);
  };
  const auto [left_lines, left_elsewhere] = added(22, 23, true);
  EXPECT_GE(left_lines, 8);
  EXPECT_EQ(left_elsewhere, 0);
  const auto [right_lines, right_elsewhere] = added(26, 27, false);
  EXPECT_GE(right_lines, 8);
  EXPECT_EQ(right_elsewhere, 0);
}

TEST_F(Artwork, TilesAreAGrassyHillInFivePiecesAroundAnOpaqueBlock) {
  EXPECT_EQ(Cell("tiles", 0).Drawn(), 0);
  const TCell block = Cell("tiles", 3);
  EXPECT_EQ(block.Drawn(), 32 * 32) << "fully opaque";
  for (int x = 0; x < 32; ++x) EXPECT_EQ(block.At(x, 0), kBlack) << "top row, x " << x;
  EXPECT_GE(block.Count(Green), 32 * 4) << "grass on top";
  EXPECT_GE(block.Count(Brown), 32 * 12) << "earth below";
  // The block's grass lies above its earth.
  int grass_rows = 0;
  // Row 0 is the black outline, so the search starts at row 1; four of the five rows in the middle
  // column must be green.
  for (int y = 1; y < 6; ++y) grass_rows += Green(block.At(16, y)) ? 1 : 0;
  EXPECT_GE(grass_rows, 4);

  // Topmost drawn row of a column of the hill strip (pieces 1 to 5 side by side).
  const auto top = [&](int piece, int x) {
    const TCell c = Cell("tiles", piece);
    for (int y = 0; y < 32; ++y)
      if (c.At(x, y) != kBlue) return y;
    // An empty column counts as one row below the cell, lower than any drawn one.
    return 32;
  };
  for (int piece = 1; piece <= 5; ++piece) {
    EXPECT_GE(Cell("tiles", piece).Count(Green), 20) << "piece " << piece;
    // Piece 5 has no right neighbour. Piece 3 is the block, black from row 0, so the right edge of
    // piece 2 and the left edge of piece 4 must start in rows 0 to 2.
    if (piece < 5) {
      EXPECT_LE(std::abs(top(piece, 31) - top(piece + 1, 0)), 2)
          << "pieces " << piece << " and next join";
    }
  }
  // Rows count downwards, so a larger value is lower ground: 28 on the left and 20 on the right is
  // a rise.
  EXPECT_GT(top(1, 0), top(1, 31)) << "1 rises to the right";
  EXPECT_GT(top(2, 0), top(2, 31));
  EXPECT_LT(top(4, 0), top(4, 31)) << "4 falls to the right";
  EXPECT_LT(top(5, 0), top(5, 31));
  EXPECT_GT(Cell("tiles", 1).Drawn(), 0);
  for (int i = 6; i < 60; ++i) EXPECT_EQ(Cell("tiles", i).Drawn(), 0) << "unused tile " << i;
}

// Key-blue pixels of a cell that cannot be reached from its border through
// other key-blue pixels: holes one can see through.
std::vector<int> HoleSizes(const TCell& c) {
  // -1 means not visited yet; otherwise it is the index of the pixel's region in sizes.
  std::vector<int> label(static_cast<size_t>(c.W * c.H), -1);
  const auto key = [&](int x, int y) { return c.At(x, y) == kBlue; };
  std::vector<int> sizes;
  for (int y = 0; y < c.H; ++y) {
    for (int x = 0; x < c.W; ++x) {
      if (!key(x, y) || label[y * c.W + x] >= 0) continue;
      bool touches_border = false;
      int size = 0;
      std::vector<std::pair<int, int>> todo{{x, y}};
      // A pixel is labelled when it is put on the list, not when it is taken off, so it is listed
      // and counted only once.
      label[y * c.W + x] = int(sizes.size());
      while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        ++size;
        touches_border |= px == 0 || py == 0 || px == c.W - 1 || py == c.H - 1;
        // Only the four direct neighbours join a region, so a gap that touches the outside just at
        // a corner is still a hole.
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = px + dx, ny = py + dy;
          if (nx < 0 || ny < 0 || nx >= c.W || ny >= c.H || !key(nx, ny) ||
              label[ny * c.W + nx] >= 0)
            continue;
          label[ny * c.W + nx] = int(sizes.size());
          todo.emplace_back(nx, ny);
        }
      }
      // Open background is stored as 0, which keeps labels and indexes in step until the zeros are
      // erased. A real hole has at least one pixel, so none is lost.
      sizes.push_back(touches_border ? 0 : size);
    }
  }
  sizes.erase(std::remove(sizes.begin(), sizes.end(), 0), sizes.end());
  return sizes;
}

TEST_F(Artwork, FartCloudIsALumpyBrownPuffWithAnOutlineAndSmallHolesThenARaggedSmallerOne) {
  const TCell puff = Cell("fartcloud", 0), ragged = Cell("fartcloud", 1);
  EXPECT_GE(puff.Count(Brown), 250);
  // Every drawn pixel next to the open background is outline black.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (puff.At(x, y) == kBlue) continue;
      // The border tests come first and stop the expression there, so At is not asked for a pixel
      // outside the cell.
      const bool edge = x == 0 || y == 0 || x == 31 || y == 31 || puff.At(x - 1, y) == kBlue ||
                        puff.At(x + 1, y) == kBlue || puff.At(x, y - 1) == kBlue ||
                        puff.At(x, y + 1) == kBlue;
      const bool next_to_hole = [&] {
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < 32 && ny < 32 && puff.At(nx, ny) == kBlue) {
            // A key pixel within 2 of this one whose 3x3 surroundings are mostly drawn: a hole.
            int drawn = 0;
            for (int j = -1; j <= 1; ++j)
              for (int i = -1; i <= 1; ++i)
                drawn += (nx + i >= 0 && ny + j >= 0 && nx + i < 32 && ny + j < 32 &&
                          puff.At(nx + i, ny + j) != kBlue);
            // Of nine pixels the middle one is blue, so at most eight are drawn. Above a flat edge
            // only three are, which is open background; a hole of one pixel has all eight. An
            // inner corner reaches five, three below and two beside, and is excused as well.
            if (drawn >= 5) return true;
          }
        }
        return false;
      }();
      if (edge && !next_to_hole) {
        ASSERT_EQ(puff.At(x, y), kBlack) << "outline at " << x << "," << y;
      }
    }
  }
  const std::vector<int> holes = HoleSizes(puff);
  EXPECT_GE(holes.size(), 2u) << "see-through holes";
  for (int size : holes) EXPECT_LE(size, 6) << "small ones";

  EXPECT_GE(ragged.Count(Brown), 60);
  EXPECT_LT(ragged.Drawn(), puff.Drawn() * 3 / 4) << "smaller";
  for (int i = 2; i < 60; ++i) EXPECT_EQ(Cell("fartcloud", i).Drawn(), 0) << "unused pattern " << i;
}

TEST_F(Artwork, SkyIsABlueSkyWithSoftWhiteCloudsAndNoKeyBlue) {
  const engine::TDIB& sky = Entry("sky").Picture;
  std::set<TPixel> colours;
  int cloud = 0, blue_sky = 0;
  // The part of the sky that shows: 632 x 453.
  for (int y = 0; y < 453; ++y) {
    for (int x = 0; x < 632; ++x) {
      const TPixel p = sky.Pixels[static_cast<size_t>(y) * 640 + x];
      colours.insert(p);
      // The darkest channel must reach 225, so the pixel is close to white. Such a pixel cannot
      // also count as blue sky, which would need a blue above 225 + 40 = 265.
      cloud += std::min({PixelRed(p), PixelGreen(p), PixelBlue(p)}) >= 225 ? 1 : 0;
      blue_sky += (PixelBlue(p) > PixelRed(p) + 40 && PixelBlue(p) > PixelGreen(p) + 20) ? 1 : 0;
    }
  }
  // This goes over the whole stored picture, including the margin that the loops above leave out.
  for (TPixel p : sky.Pixels) ASSERT_NE(p, kBlue);
  const int area = 632 * 453;
  EXPECT_GT(colours.size(), 2000u) << "gradients and soft edges, not flat fills";
  EXPECT_GT(cloud, area / 20) << "white clouds";
  EXPECT_LT(cloud, area * 6 / 10);
  EXPECT_GT(blue_sky, area / 4) << "open blue sky";
}

}  // namespace
}  // namespace stickpuff::testing
