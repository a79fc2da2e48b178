// The PNG writer of the tools, read back by SDL_image: every pixel as given,
// stored or deflated.

#include "common/png_encoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace stickpuff::tools {
namespace {

// The RGBA pixels of a PNG file, as SDL_image reads them; empty when it cannot.
std::vector<uint8_t> Decoded(const std::vector<uint8_t>& png, int& width, int& height) {
  SDL_Surface* loaded =
      IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
  if (loaded == nullptr) {
    ADD_FAILURE() << IMG_GetError();
    return {};
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  width = rgba->w;
  height = rgba->h;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row =
        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    pixels.insert(pixels.end(), row, row + static_cast<size_t>(rgba->w) * 4);
  }
  SDL_FreeSurface(rgba);
  return pixels;
}

TEST(PngEncoder, EveryPixelReadsBackStoredOrDeflatedAndDeflatingShrinksAGradient) {
  ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
  // A gradient, which the row filter turns into runs of zeros, crossed by
  // noise, which it cannot predict; wider than one stored block of 65535 bytes.
  const int width = 300, height = 90;
  std::vector<uint8_t> rgba;
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const bool noisy = y % 10 == 3;
      rgba.push_back(static_cast<uint8_t>(noisy ? noise >> 24 : x));
      rgba.push_back(static_cast<uint8_t>(noisy ? noise >> 16 : y * 2));
      rgba.push_back(static_cast<uint8_t>(noisy ? noise >> 8 : 200 - x / 2));
      rgba.push_back(static_cast<uint8_t>(y < 45 ? 255 : x % 256));
    }
  }
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i] + 3);

  for (const TPngPacking packing : {TPngPacking::kStored, TPngPacking::kDeflated}) {
    SCOPED_TRACE(packing == TPngPacking::kStored ? "stored" : "deflated");
    int w = 0, h = 0;
    const std::vector<uint8_t> png_rgba = EncodePng(width, height, TPngColor::kRGBA, rgba, packing);
    EXPECT_EQ(Decoded(png_rgba, w, h), rgba);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    std::vector<uint8_t> opaque = rgba;
    for (size_t i = 0; i < opaque.size(); i += 4) opaque[i + 3] = 255;
    const std::vector<uint8_t> png_rgb = EncodePng(width, height, TPngColor::kRGB, rgb, packing);
    EXPECT_EQ(Decoded(png_rgb, w, h), opaque);
    if (packing == TPngPacking::kDeflated) {
      EXPECT_LT(png_rgb.size(), rgb.size() / 4) << "nine rows in ten are a gradient";
    } else {
      EXPECT_GT(png_rgb.size(), rgb.size()) << "stored whole";
    }
  }
  IMG_Quit();
}

}  // namespace
}  // namespace stickpuff::tools
