/*
 * Draws text by blending the font colour through a coverage mask. TextExtent and TextOut both get
 * the mask from Rendered, which keeps the 16 most recently used, so measuring a text and then
 * drawing it at the same height can rasterize it once.
 */
#include <cstddef>

#include "engine/canvas.h"

#include <algorithm>

namespace stickpuff::engine {
namespace {
constexpr size_t kCacheEntries = 16;

// Adding 127 rounds to nearest: source 200 over dest 100 at alpha 128 gives 38427 / 255 = 150.
// Alpha 255 yields source exactly, alpha 0 yields dest.
uint8_t Blend(uint32_t source, uint32_t dest, uint32_t alpha) {
  return static_cast<uint8_t>((source * alpha + dest * (255 - alpha) + 127) / 255);
}
}  // namespace

const TTextMask& TCanvas::Rendered(std::string_view text, int32_t pixel_height) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->PixelHeight == pixel_height && it->Text == text) {
      // splice moves the entry without copying its mask. Eviction takes the back, so the returned
      // reference holds until later calls push the entry out.
      cache_.splice(cache_.begin(), cache_, it);
      return cache_.front().Mask;
    }
  }
  cache_.push_front({std::string(text), pixel_height, rasterizer_.Render(text, pixel_height)});
  if (cache_.size() > kCacheEntries) cache_.pop_back();
  return cache_.front().Mask;
}

TRect TCanvas::TextExtent(int32_t x, int32_t y, std::string_view text) {
  if (text.empty()) return {};
  const TTextMask& mask = Rendered(text, Font.PixelHeight());
  if (mask.Coverage.size() != static_cast<size_t>(mask.Width) * mask.Height) return {};
  return TRect::At(x, y, mask.Width, mask.Height);
}

void TCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (surface_ == nullptr || text.empty()) return;
  const TTextMask& mask = Rendered(text, Font.PixelHeight());
  if (mask.Coverage.size() != static_cast<size_t>(mask.Width) * mask.Height) return;
  const TRect& clip = surface_->Clip();
  // The clip in mask coordinates: with x = -5 and clip.Left = 0, drawing starts at column 5. The
  // 64-bit differences cannot overflow.
  const int64_t left = std::max<int64_t>(0, int64_t{clip.Left} - x);
  const int64_t top = std::max<int64_t>(0, int64_t{clip.Top} - y);
  const int64_t right = std::min<int64_t>(mask.Width, int64_t{clip.Right} - x);
  const int64_t bottom = std::min<int64_t>(mask.Height, int64_t{clip.Bottom} - y);
  if (left >= right || top >= bottom) return;
  const TPixel brush = PixelFromColor(BrushColor);
  const TPixel ink = PixelFromColor(Font.Color);
  for (int64_t row = top; row < bottom; ++row) {
    TPixel* dest = surface_->Row(static_cast<int32_t>(y + row)) + x;
    const uint8_t* coverage = mask.Coverage.data() + row * mask.Width;
    for (int64_t col = left; col < right; ++col) {
      // A solid brush fills the whole text box, uncovered pixels included, and must come before
      // dest is read so that the ink blends with it.
      if (BrushStyle == TBrushStyle::bsSolid) dest[col] = brush;
      const uint32_t a = coverage[col];
      if (a == 0) continue;
      const TPixel d = dest[col];
      dest[col] =
          RGBPixel(Blend(PixelRed(ink), PixelRed(d), a), Blend(PixelGreen(ink), PixelGreen(d), a),
                   Blend(PixelBlue(ink), PixelBlue(d), a));
    }
  }
}

}  // namespace stickpuff::engine
