// The icons of the game installed from its web page, as the asset generator
// wrote them: opaque squares of the sizes the manifest names, the figure in
// front of the sky and inside the circle every launcher's cut keeps.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace stickpuff {
namespace {

const std::filesystem::path kAssets = STICKPUFF_GENERATED_ASSETS;

TEST(AppIcon, EachIsAnOpaqueSquareWithTheFigureInsideTheSafeCircle) {
  ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
  for (const int size : {192, 512}) {
    const std::filesystem::path file = kAssets / ("app-icon-" + std::to_string(size) + ".png");
    SCOPED_TRACE(file.string());
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* icon = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, size);
    EXPECT_EQ(icon->h, size);
    int figure = 0, outside = 0, translucent = 0;
    for (int y = 0; y < icon->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(icon->pixels) + static_cast<size_t>(y) * icon->pitch);
      for (int x = 0; x < icon->w; ++x) {
        if (row[x] >> 24 != 0xFF) ++translucent;
        if (row[x] == row[0]) continue;  // the sky: one colour a row
        ++figure;
        if (std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) > 0.4 * size) ++outside;
      }
    }
    SDL_FreeSurface(icon);
    EXPECT_EQ(translucent, 0);
    EXPECT_GT(figure, size * size / 40) << "the figure is there, and not a speck";
    EXPECT_EQ(outside, 0) << "of " << figure << " pixels of the figure";
  }
  IMG_Quit();
}

}  // namespace
}  // namespace stickpuff
