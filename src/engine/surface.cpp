#include <cstddef>

#include "engine/surface.h"

#include <algorithm>

namespace stickpuff::engine {

void TSurface::SetSize(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

void TSurface::Fill(TPixel pixel) { std::fill(pixels_.begin(), pixels_.end(), pixel); }

}  // namespace stickpuff::engine
