// The levels that come with the game, as the build lays them out beside the
// programs: the classic map must be the built-in level itself, so that it and
// every recording made on the built-in level play alike, and the tileset the
// maps are drawn with in the editor must show exactly the game's own tiles.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "headless_game.h"
#include "platform/file_gate.h"
#include "support/shipped_levels.h"
#include "world/level.h"
#include "world/level_digest.h"
#include "world/level_file.h"

namespace stickpuff::testing {
namespace {

TEST(ShippedLevels, ClassicMapIsTheBuiltInLevelCellForCell) {
  const world::TLevel classic =
      world::ReadLevelFile(test::kShippedLevels / "classic.tmx", platform::SystemFileGate());
  const world::TLevel built_in = world::BuiltInLevel();
  int differing = 0;
  for (int32_t column = 0; column < world::MapSize; ++column) {
    for (int32_t row = 0; row < world::MapSize; ++row) {
      const int32_t drawn = classic.Cells[column][row];
      const int32_t expected = built_in.Cells[column][row];
      if (drawn != expected && ++differing <= 10) {
        ADD_FAILURE() << "column " << column << ", row " << row << ": the map has tile " << drawn
                      << ", the built-in level " << expected;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(classic.StartX, built_in.StartX);
  EXPECT_EQ(classic.StartY, built_in.StartY);
  EXPECT_EQ(classic.Name, "classic");
  EXPECT_EQ(world::LevelDigest(classic), world::LevelDigest(built_in))
      << "recordings of the built-in level must play on the classic map";
}

TEST(ShippedLevels, EditorTilesetShowsTheGameTilesWithItsKeyBlueTransparent) {
  THeadlessGame game;
  const engine::TDIB& tiles = game.form->DXImageList1.Find("tiles").Picture;
  const std::string path = (test::kShippedLevels / "stickpuff-tiles.png").string();
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_Load(path.c_str()),
                                                                        SDL_FreeSurface);
  ASSERT_NE(loaded, nullptr) << path << ": " << IMG_GetError();
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> png(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  ASSERT_NE(png, nullptr) << SDL_GetError();
  ASSERT_EQ(png->w, tiles.Width);
  ASSERT_EQ(png->h, tiles.Height);
  int transparent = 0;
  for (int32_t y = 0; y < tiles.Height; ++y) {
    const auto* row =
        static_cast<const uint8_t*>(png->pixels) + static_cast<size_t>(y) * png->pitch;
    for (int32_t x = 0; x < tiles.Width; ++x) {
      const uint8_t* rgba = row + 4 * x;
      const engine::TPixel game_pixel = tiles.Pixels[static_cast<size_t>(y) * tiles.Width + x];
      if (game_pixel == engine::RGBPixel(0, 0, 255)) {
        ASSERT_EQ(rgba[3], 0) << x << "," << y << ": the key blue must be see-through";
        ++transparent;
        continue;
      }
      ASSERT_EQ(rgba[3], 255) << x << "," << y;
      ASSERT_EQ(engine::RGBPixel(rgba[0], rgba[1], rgba[2]), game_pixel) << x << "," << y;
    }
  }
  EXPECT_GT(transparent, 0);
}

}  // namespace
}  // namespace stickpuff::testing
