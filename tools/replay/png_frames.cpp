#include "png_frames.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <stdexcept>

namespace stickpuff::replay {

std::string FrameFileName(uint64_t frame) {
  char name[40];
  std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frame));
  return name;
}

void WritePng(const engine::TSurface& surface, const std::filesystem::path& path) {
  // The surface's 0x00RRGGBB words are SDL's RGB888; SDL_image stores a
  // surface without alpha as 8-bit RGB, so no pixel changes on the way.
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<engine::TPixel*>(surface.Pixels().data()), surface.Width(), surface.Height(), 32,
      surface.Width() * static_cast<int>(sizeof(engine::TPixel)), SDL_PIXELFORMAT_RGB888);
  if (view == nullptr) {
    throw std::runtime_error(path.string() + ": " + SDL_GetError());
  }
  const int status = IMG_SavePNG(view, path.c_str());
  SDL_FreeSurface(view);
  if (status != 0) throw std::runtime_error(path.string() + ": " + IMG_GetError());
}

}  // namespace stickpuff::replay
