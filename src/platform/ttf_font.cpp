/*
 * Turns a line of UTF-8 text into a mask with one coverage byte per pixel, using a font held in
 * the program's own memory. Render gets a font opened at the wanted height from FontOfHeight, has
 * SDL_ttf draw the line in white, and keeps the alpha channel alone. Opened fonts stay in fonts_
 * until the destructor, so each height is opened once.
 */
#include <cstddef>

#include "platform/ttf_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <stdexcept>
#include <string>

extern "C" const unsigned char hud_font[];
extern "C" const std::size_t hud_font_size;

namespace stickpuff::platform {

TTTFFontRasterizer::TTTFFontRasterizer() {
  // The font engine counts its starts: each rasterizer starts and ends it
  // once, so that one ending does not pull it from under another.
  if (TTF_Init() != 0) {
    throw std::runtime_error(std::string("The font engine could not start: ") + TTF_GetError());
  }
}

TTTFFontRasterizer::~TTTFFontRasterizer() {
  // Fonts go before TTF_Quit, since the last quit shuts down the library they belong to.
  for (auto& [height, font] : fonts_) TTF_CloseFont(font);
  TTF_Quit();
}

TTF_Font* TTTFFontRasterizer::FontOfHeight(int32_t pixel_height) {
  auto it = fonts_.find(pixel_height);
  if (it != fonts_.end()) return it->second;
  // The stream reads hud_font in place; the 1 passed below gives the stream to SDL_ttf, which
  // closes it even when opening fails.
  SDL_RWops* data = SDL_RWFromConstMem(hud_font, static_cast<int>(hud_font_size));
  // At 72 dpi one point is one pixel, so the size asked for is the character height.
  TTF_Font* font = data != nullptr ? TTF_OpenFontRW(data, 1, pixel_height) : nullptr;
  if (font == nullptr) {
    throw std::runtime_error(std::string("The heads-up font could not be opened: ") +
                             TTF_GetError());
  }
  fonts_.emplace(pixel_height, font);
  return font;
}

engine::TTextMask TTTFFontRasterizer::Render(std::string_view text, int32_t pixel_height) {
  engine::TTextMask mask;
  if (text.empty() || pixel_height <= 0) return mask;
  // A string_view need not end in a zero, which the C call relies on.
  const std::string line(text);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(FontOfHeight(pixel_height), line.c_str(),
                                                 SDL_Color{255, 255, 255, 255});
  if (rendered == nullptr) return mask;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (argb == nullptr) return mask;
  mask.Width = argb->w;
  mask.Height = argb->h;
  mask.Coverage.resize(static_cast<size_t>(argb->w) * argb->h);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    // Rows are stepped in bytes by pitch, which may be more than four times the width.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<size_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      // Alpha is the top byte: 0x80FFFFFF gives 128.
      mask.Coverage[static_cast<size_t>(y) * argb->w + x] = static_cast<uint8_t>(row[x] >> 24);
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return mask;
}

}  // namespace stickpuff::platform
