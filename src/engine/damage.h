#pragma once
// The parts of a frame whose pixels may differ from the frame before: a few
// rectangles inside the frame, or the whole of it. A frame composes and shows
// only these; everything else is left as the frame before drew it.

#include <cstddef>
#include <vector>

#include "engine/rect.h"

namespace stickpuff::engine {

class TDamage {
 public:
  // More rectangles than this are merged: each one costs a pass over the
  // sprites and a request to the window system of its own.
  static constexpr size_t kMostRects = 12;

  TDamage() = default;
  // Nothing damaged yet, in a frame of `bounds`.
  explicit TDamage(const TRect& bounds) { Reset(bounds); }
  void Reset(const TRect& bounds);

  // Marks `rect`, cut to the frame. Rectangles that overlap, or that together
  // cover little more than their parts, become one, so the list stays short
  // and no pixel is in two of them.
  void Add(const TRect& rect);
  // Marks the whole frame.
  void AddAll();

  bool Whole() const { return whole_; }
  bool Empty() const { return rects_.empty(); }
  const TRect& Bounds() const { return bounds_; }
  // The damaged rectangles, pairwise disjoint; the frame's bounds alone when whole.
  const std::vector<TRect>& Rects() const { return rects_; }
  // The pixels they cover.
  int64_t Area() const;

 private:
  void MergeCheapestPair();

  TRect bounds_;
  bool whole_ = false;
  std::vector<TRect> rects_;
};

}  // namespace stickpuff::engine
