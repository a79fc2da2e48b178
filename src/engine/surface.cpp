#include <cstddef>

#include "engine/surface.h"

#include <algorithm>
#include <cstring>

namespace stickpuff::engine {

void TSurface::SetSize(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

void TSurface::Fill(TPixel pixel) {
  // Every frame starts with a black fill: as a byte fill it goes to the C
  // library's memset, several times faster than a loop of 32-bit stores.
  const auto byte = static_cast<uint8_t>(pixel);
  if (pixel == byte * 0x01010101u) {
    std::memset(pixels_.data(), byte, pixels_.size() * sizeof(TPixel));
    return;
  }
  std::fill(pixels_.begin(), pixels_.end(), pixel);
}

}  // namespace stickpuff::engine
