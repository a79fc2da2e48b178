#pragma once
// A rectangle of pixels: Left and Top inside it, Right and Bottom just past it.

#include <algorithm>
#include <cstdint>

#include "engine/rounding.h"

namespace stickpuff::engine {

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  // width × height at (x, y), computed wide and clamped, so that a place far
  // outside any surface cannot wrap around into it.
  static TRect At(int64_t x, int64_t y, int64_t width, int64_t height) {
    return {ClampToInt32(x), ClampToInt32(y), ClampToInt32(x + width), ClampToInt32(y + height)};
  }

  bool Empty() const { return Left >= Right || Top >= Bottom; }
  int32_t Width() const { return Empty() ? 0 : Right - Left; }
  int32_t Height() const { return Empty() ? 0 : Bottom - Top; }
  int64_t Area() const { return int64_t{Width()} * Height(); }

  TRect Intersection(const TRect& other) const {
    return {std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
            std::min(Bottom, other.Bottom)};
  }
  bool Overlaps(const TRect& other) const { return !Intersection(other).Empty(); }
  bool Contains(const TRect& other) const {
    return other.Empty() || (Left <= other.Left && Top <= other.Top && Right >= other.Right &&
                             Bottom >= other.Bottom);
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  TRect Bounds(const TRect& other) const {
    if (Empty()) return other;
    if (other.Empty()) return *this;
    return {std::min(Left, other.Left), std::min(Top, other.Top), std::max(Right, other.Right),
            std::max(Bottom, other.Bottom)};
  }

  bool operator==(const TRect&) const = default;
};

// Calls `part(piece)` for up to four disjoint rectangles that together cover
// what of `rect` lies outside `hole`.
template <class F>
void ForEachPartOutside(const TRect& rect, const TRect& hole, F&& part) {
  const TRect inside = rect.Intersection(hole);
  if (inside.Empty()) {
    if (!rect.Empty()) part(rect);
    return;
  }
  const TRect pieces[] = {
      {rect.Left, rect.Top, rect.Right, inside.Top},          // above
      {rect.Left, inside.Bottom, rect.Right, rect.Bottom},    // below
      {rect.Left, inside.Top, inside.Left, inside.Bottom},    // left
      {inside.Right, inside.Top, rect.Right, inside.Bottom},  // right
  };
  for (const TRect& piece : pieces) {
    if (!piece.Empty()) part(piece);
  }
}

}  // namespace stickpuff::engine
