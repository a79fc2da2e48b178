#pragma once
// The text canvas of the drawing surface: writes text over what is drawn.
// Rendered text is kept, so a frame whose text has not changed rasterizes nothing.

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "engine/platform_interfaces.h"
#include "engine/surface.h"

namespace stickpuff::engine {

enum class TBrushStyle { bsSolid, bsClear };

struct TFont {
  TColor Color = 0;  // 0x00BBGGRR
  int32_t Size = 8;  // points
  int32_t PixelsPerInch = 96;
  // The character height in pixels that Size gives at PixelsPerInch.
  int32_t PixelHeight() const { return (Size * PixelsPerInch + 36) / 72; }
};

class TCanvas {
 public:
  explicit TCanvas(IFontRasterizer& rasterizer) : rasterizer_(rasterizer) {}

  TBrushStyle BrushStyle = TBrushStyle::bsSolid;
  TColor BrushColor = 0x00FFFFFF;
  TFont Font;

  // Binds the canvas to a surface until Release().
  void Bind(TSurface& surface) { surface_ = &surface; }
  void Release() { surface_ = nullptr; }
  bool Bound() const { return surface_ != nullptr; }

  // Writes `text` with the top-left corner of its cell at (x, y), inside the
  // surface's clip rectangle. With a solid brush the cell is filled with
  // BrushColor first. Does nothing when unbound.
  void TextOut(int32_t x, int32_t y, std::string_view text);
  // The rectangle TextOut(x, y, text) may change with the current font,
  // bound or not; empty for text that draws nothing.
  TRect TextExtent(int32_t x, int32_t y, std::string_view text);

 private:
  struct TCachedText {
    std::string Text;
    int32_t PixelHeight;
    TTextMask Mask;
  };
  const TTextMask& Rendered(std::string_view text, int32_t pixel_height);

  IFontRasterizer& rasterizer_;
  TSurface* surface_ = nullptr;
  std::list<TCachedText> cache_;  // most recently used first
};

}  // namespace stickpuff::engine
