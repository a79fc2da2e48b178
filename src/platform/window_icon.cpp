/*
 * Decodes the embedded PNG from memory into a surface and hands it to SDL as the window's icon.
 */
#include "platform/window_icon.h"

#include <SDL_image.h>

#include <cstddef>

extern "C" const unsigned char stickpuff_window_icon[];
extern "C" const std::size_t stickpuff_window_icon_size;

namespace stickpuff::platform {

void SetWindowIcon(SDL_Window* window) {
  SDL_RWops* data =
      SDL_RWFromConstMem(stickpuff_window_icon, static_cast<int>(stickpuff_window_icon_size));
  if (data == nullptr) return;
  SDL_Surface* icon = IMG_LoadPNG_RW(data);
  // IMG_LoadPNG_RW leaves the stream open, so it is closed here whether or not decoding worked.
  SDL_RWclose(data);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace stickpuff::platform
