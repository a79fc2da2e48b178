#pragma once
// The heads-up text's typeface: DejaVu Sans, built into the program, rasterized
// with SDL_ttf. Needs no display, so the headless tools render the same text.

#include <map>

#include "engine/platform_interfaces.h"

typedef struct _TTF_Font TTF_Font;

namespace stickpuff::platform {

class TTTFFontRasterizer final : public engine::IFontRasterizer {
 public:
  // Throws std::runtime_error when the font cannot be opened.
  TTTFFontRasterizer();
  ~TTTFFontRasterizer() override;
  TTTFFontRasterizer(const TTTFFontRasterizer&) = delete;
  TTTFFontRasterizer& operator=(const TTTFFontRasterizer&) = delete;

  engine::TTextMask Render(std::string_view text, int32_t pixel_height) override;

 private:
  TTF_Font* FontOfHeight(int32_t pixel_height);
  std::map<int32_t, TTF_Font*> fonts_;
};

}  // namespace stickpuff::platform
