#include "engine/damage.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace stickpuff::engine {
namespace {

// The pixels that one rectangle around both would cover beyond the two.
int64_t Waste(const TRect& a, const TRect& b) {
  return a.Bounds(b).Area() - a.Area() - b.Area() + a.Intersection(b).Area();
}

// Worth merging: they overlap, or one rectangle around both adds at most a
// quarter of what they cover (two neighbouring rows of tiles, a sprite and
// the place it moved from).
bool WorthMerging(const TRect& a, const TRect& b) {
  return a.Overlaps(b) || Waste(a, b) * 4 <= a.Area() + b.Area();
}

}  // namespace

void TDamage::Reset(const TRect& bounds) {
  bounds_ = bounds;
  whole_ = false;
  rects_.clear();
}

void TDamage::AddAll() {
  whole_ = true;
  rects_.clear();
  if (!bounds_.Empty()) rects_.push_back(bounds_);
}

void TDamage::Add(const TRect& rect) {
  if (whole_) return;
  TRect added = rect.Intersection(bounds_);
  if (added.Empty()) return;
  // Swallow every rectangle worth merging; the grown one may now reach others.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (!WorthMerging(added, rects_[i])) continue;
      added = added.Bounds(rects_[i]);
      rects_[i] = rects_.back();
      rects_.pop_back();
      merged = true;
      break;
    }
  }
  rects_.push_back(added);
  while (rects_.size() > kMostRects) MergeCheapestPair();
  if (rects_.size() == 1 && rects_.front() == bounds_) whole_ = true;
}

void TDamage::MergeCheapestPair() {
  size_t best_a = 0;
  size_t best_b = 1;
  int64_t best = std::numeric_limits<int64_t>::max();
  for (size_t a = 0; a < rects_.size(); ++a) {
    for (size_t b = a + 1; b < rects_.size(); ++b) {
      const int64_t waste = Waste(rects_[a], rects_[b]);
      if (waste < best) {
        best = waste;
        best_a = a;
        best_b = b;
      }
    }
  }
  const TRect merged = rects_[best_a].Bounds(rects_[best_b]);
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best_b));
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best_a));
  Add(merged);  // it may overlap others now; Add merges those
}

int64_t TDamage::Area() const {
  int64_t area = 0;
  for (const TRect& r : rects_) area += r.Area();
  return area;
}

}  // namespace stickpuff::engine
