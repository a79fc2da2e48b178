#include "engine/dib.h"

#include <cstddef>
#include <cstring>

#include "engine/component_error.h"

namespace stickpuff::engine {
namespace {

constexpr size_t kClassNameAt = 1;
constexpr size_t kHeaderAt = 5;
constexpr size_t kHeaderSize = 40;
constexpr size_t kPixelsAt = kHeaderAt + kHeaderSize;

[[noreturn]] void Invalid() {
  throw EComponentError("DIB is invalid");
}

uint32_t U32(std::span<const uint8_t> d, size_t at) {
  return uint32_t{d[at]} | uint32_t{d[at + 1]} << 8 | uint32_t{d[at + 2]} << 16 |
         uint32_t{d[at + 3]} << 24;
}
uint16_t U16(std::span<const uint8_t> d, size_t at) {
  return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}
int32_t I32(std::span<const uint8_t> d, size_t at) {
  return static_cast<int32_t>(U32(d, at));
}

}  // namespace

TDIB ReadDIB(std::span<const uint8_t> data) {
  if (data.size() < kPixelsAt) Invalid();
  if (data[0] != 4 || std::memcmp(data.data() + kClassNameAt, "TDIB", 4) != 0) Invalid();

  const size_t h = kHeaderAt;
  const uint32_t header_size = U32(data, h);
  const int32_t width = I32(data, h + 4);
  const int32_t height = I32(data, h + 8);
  const uint16_t planes = U16(data, h + 12);
  const uint16_t bits = U16(data, h + 14);
  const uint32_t compression = U32(data, h + 16);
  const uint32_t image_size = U32(data, h + 20);
  const uint32_t colours_used = U32(data, h + 32);

  // Only what the display can draw: uncompressed 24-bit rows stored bottom-up,
  // with the pixels right after the header (no colour table).
  if (header_size != kHeaderSize || planes != 1 || bits != 24 || compression != 0 ||
      colours_used != 0) {
    Invalid();
  }
  if (width <= 0 || height <= 0) Invalid();

  // 64-bit arithmetic: a 2^31-wide row times 2^31 rows still fits, so the
  // size test below cannot be fooled by an overflow.
  const uint64_t stride = (uint64_t{static_cast<uint32_t>(width)} * 3 + 3) & ~uint64_t{3};
  const uint64_t needed = stride * static_cast<uint32_t>(height);
  if (image_size != 0 && image_size != needed) Invalid();
  // The pixel count is bounded by the bytes actually present, never by a header field.
  if (needed > data.size() - kPixelsAt) Invalid();

  TDIB dib;
  dib.Width = width;
  dib.Height = height;
  dib.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* src = data.data() + kPixelsAt + static_cast<size_t>(height - 1 - y) * stride;
    TPixel* dst = dib.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x, src += 3) dst[x] = RGBPixel(src[2], src[1], src[0]);
  }
  return dib;
}

}  // namespace stickpuff::engine
