/*
 * Holds a grid of pixels reached through one pointer and a pitch, which refer either to the
 * surface's own vector or to lent memory. Switching between them leaves size and clip alone, while
 * SetSize returns to own memory and resets the clip. Lent rows may lie further apart than the
 * width, so whole-surface work goes row by row.
 */
#include <cstddef>

#include "engine/surface.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace stickpuff::engine {

TSurface::TSurface(const TSurface& other) {
  *this = other;
}

TSurface& TSurface::operator=(const TSurface& other) {
  if (this == &other) return *this;
  SetSize(other.width_, other.height_);
  for (int32_t y = 0; y < height_; ++y) std::copy(other.Row(y), other.Row(y) + width_, Row(y));
  // Comes after SetSize, which would reset it to the whole surface.
  clip_ = other.clip_;
  return *this;
}

TSurface::TSurface(TSurface&& other) noexcept {
  *this = std::move(other);
}

TSurface& TSurface::operator=(TSurface&& other) noexcept {
  if (this == &other) return *this;
  // Asked before own_ is moved, since the answer compares pixels_ with own_.data().
  const bool own = other.UsesOwnMemory();
  width_ = other.width_;
  height_ = other.height_;
  own_ = std::move(other.own_);
  pixels_ = own ? own_.data() : other.pixels_;
  pitch_ = other.pitch_;
  clip_ = other.clip_;
  other.SetSize(0, 0);
  return *this;
}

void TSurface::SetSize(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  own_.assign(static_cast<size_t>(width_) * height_, 0);
  pixels_ = own_.data();
  pitch_ = static_cast<size_t>(width_);
  ClearClip();
}

void TSurface::UseMemory(TPixel* pixels, size_t pitch) {
  pixels_ = pixels;
  pitch_ = pitch;
}

void TSurface::UseOwnMemory() {
  pixels_ = own_.data();
  pitch_ = static_cast<size_t>(width_);
}

std::vector<TPixel> TSurface::CopyPixels() const {
  std::vector<TPixel> pixels;
  pixels.reserve(static_cast<size_t>(width_) * height_);
  for (int32_t y = 0; y < height_; ++y) pixels.insert(pixels.end(), Row(y), Row(y) + width_);
  return pixels;
}

void TSurface::Fill(TPixel pixel) {
  if (clip_.Empty()) return;
  const size_t count = static_cast<size_t>(clip_.Width());
  // Every frame starts with a black fill: as a byte fill it goes to the C
  // library's memset, several times faster than a loop of 32-bit stores.
  const auto byte = static_cast<uint8_t>(pixel);
  // True when all four bytes are equal: black passes, but 0x00202020 does not, because 0x20
  // repeated gives 0x20202020.
  const bool bytes = pixel == byte * 0x01010101u;
  for (int32_t y = clip_.Top; y < clip_.Bottom; ++y) {
    TPixel* row = Row(y) + clip_.Left;
    if (bytes) {
      std::memset(row, byte, count * sizeof(TPixel));
    } else {
      std::fill(row, row + count, pixel);
    }
  }
}

}  // namespace stickpuff::engine
