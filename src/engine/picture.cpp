/*
 * Cuts a picture into patterns and copies or blends their visible pixels onto a surface. Restore
 * lays out the pattern grid and ClassifyPatterns then sorts each pattern into empty, opaque or
 * mixed, storing runs of drawn pixels for the mixed ones. Draw and DrawBlended share
 * ForEachDrawnRun, which uses that classification and the surface's clip to hand them ready runs.
 * Restore must come before drawing, and Finalize undoes it.
 */
#include <cstddef>

#include "engine/picture.h"

#include <algorithm>
#include <cstring>

namespace stickpuff::engine {

void TPictureCollectionItem::SetTransparent(bool transparent) {
  if (transparent_ == transparent) return;
  transparent_ = transparent;
  // Before Restore there is nothing to classify; the stored setting takes effect when the patterns
  // are built.
  if (built_) ClassifyPatterns();
}

void TPictureCollectionItem::SetTransparentColor(TColor color) {
  if (transparent_color_ == color) return;
  transparent_color_ = color;
  if (built_) ClassifyPatterns();
}

void TPictureCollectionItem::Restore() {
  patterns_.clear();
  // Set before the checks, so a picture that cannot be cut counts as built but has no patterns,
  // and its draws do nothing.
  built_ = true;
  const int32_t w = Width();
  const int32_t h = Height();
  const int32_t pw = Picture.Width;
  const int32_t ph = Picture.Height;
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return;
  // Classifying and drawing read the sheet through raw pointers, so the pixel count must match the
  // dimensions exactly.
  if (Picture.Pixels.size() != static_cast<size_t>(pw) * ph) return;
  if (w == pw && h == ph) {
    patterns_.push_back(TPattern{});
  } else {
    const int64_t pitch_x = int64_t{w} + SkipWidth;
    const int64_t pitch_y = int64_t{h} + SkipHeight;
    if (pitch_x <= 0 || pitch_y <= 0) return;
    // The last pattern needs no gap after it, so one gap is added to the width before dividing. A
    // sheet 98 wide with patterns of 32 and a gap of 1 gives 99 / 33 = 3 columns, at 0, 33 and 66.
    const int64_t columns = (int64_t{pw} + SkipWidth) / pitch_x;
    const int64_t rows = (int64_t{ph} + SkipHeight) / pitch_y;
    for (int64_t row = 0; row < rows; ++row) {
      for (int64_t column = 0; column < columns; ++column) {
        TPattern p;
        p.Left = static_cast<int32_t>(column * pitch_x);
        p.Top = static_cast<int32_t>(row * pitch_y);
        // A pattern that would reach past the sheet is not a whole pattern.
        if (p.Left + w > pw || p.Top + h > ph) continue;
        patterns_.push_back(std::move(p));
      }
    }
  }
  ClassifyPatterns();
}

void TPictureCollectionItem::Finalize() {
  patterns_.clear();
  built_ = false;
}

// Reads rows without bounds checks, so Picture and the pattern size must still be those Restore
// used. It can run again on built patterns because it clears their old spans first.
void TPictureCollectionItem::ClassifyPatterns() {
  const TPixel key = PixelFromColor(transparent_color_);
  const int32_t w = Width();
  const int32_t h = Height();
  for (TPattern& p : patterns_) {
    p.Spans.clear();
    if (!transparent_) {
      p.Coverage = TCoverage::Opaque;
      continue;
    }
    size_t drawn = 0;
    for (int32_t y = 0; y < h; ++y) {
      const TPixel* row =
          Picture.Pixels.data() + static_cast<size_t>(p.Top + y) * Picture.Width + p.Left;
      int32_t x = 0;
      // Each pass skips a run of key pixels, then measures a run of drawn ones. With K as the key,
      // the row K A A K B yields runs at 1 of length 2 and at 4 of length 1. A row ending in key
      // pixels leaves x equal to start, and no empty run is stored.
      while (x < w) {
        while (x < w && row[x] == key) ++x;
        const int32_t start = x;
        while (x < w && row[x] != key) ++x;
        if (x > start) {
          p.Spans.push_back({y, start, x - start});
          drawn += static_cast<size_t>(x - start);
        }
      }
    }
    if (drawn == 0) {
      p.Coverage = TCoverage::Empty;
      p.Spans.clear();
    } else if (drawn == static_cast<size_t>(w) * h) {
      p.Coverage = TCoverage::Opaque;
      // Full coverage needs no runs: drawing copies whole clipped rows instead.
      p.Spans.clear();
    } else {
      p.Coverage = TCoverage::Mixed;
    }
  }
}

TRect TPictureCollectionItem::Extent(int32_t x, int32_t y, int32_t pattern) const {
  if (!built_ || pattern < 0 || pattern >= PatternCount()) return {};
  // A mixed pattern still reports its full rectangle, not the tighter bounds of its drawn pixels.
  if (patterns_[static_cast<size_t>(pattern)].Coverage == TCoverage::Empty) return {};
  return TRect::At(x, y, Width(), Height());
}

bool TPictureCollectionItem::Opaque(int32_t pattern) const {
  return built_ && pattern >= 0 && pattern < PatternCount() &&
         patterns_[static_cast<size_t>(pattern)].Coverage == TCoverage::Opaque;
}

template <class F>
void TPictureCollectionItem::ForEachDrawnRun(TSurface& dest, int32_t x, int32_t y, int32_t pattern,
                                             F&& copy) const {
  if (!built_ || pattern < 0 || pattern >= PatternCount()) return;
  const TPattern& p = patterns_[static_cast<size_t>(pattern)];
  if (p.Coverage == TCoverage::Empty) return;
  const int64_t w = Width();
  const int64_t h = Height();
  // The part of the pattern inside the clip, in pattern coordinates.
  const TRect& clip = dest.Clip();
  // Subtracting the position moves the clip into pattern coordinates: with clip.Left 0 and x = -5,
  // drawing starts at pattern column 5. The 64-bit arithmetic keeps extreme positions from
  // overflowing.
  const int64_t left = std::max<int64_t>(0, int64_t{clip.Left} - x);
  const int64_t top = std::max<int64_t>(0, int64_t{clip.Top} - y);
  const int64_t right = std::min<int64_t>(w, int64_t{clip.Right} - x);
  const int64_t bottom = std::min<int64_t>(h, int64_t{clip.Bottom} - y);
  // Leaves before any row pointer is formed for a pattern wholly outside the clip.
  if (left >= right || top >= bottom) return;

  const TPixel* sheet = Picture.Pixels.data();
  const size_t sheet_width = static_cast<size_t>(Picture.Width);
  auto source_row = [&](int64_t row) {
    return sheet + static_cast<size_t>(p.Top + row) * sheet_width + p.Left;
  };
  if (p.Coverage == TCoverage::Opaque) {
    const size_t count = static_cast<size_t>(right - left);
    for (int64_t row = top; row < bottom; ++row) {
      copy(dest.Row(static_cast<int32_t>(y + row)) + x + left, source_row(row) + left, count);
    }
    return;
  }
  for (const TSpan& span : p.Spans) {
    if (span.Row < top) continue;
    // ClassifyPatterns stores spans by ascending row, so none after this one can be visible.
    if (span.Row >= bottom) break;
    // Trims the run to the clip: columns 1 to 3 with left = 2 start at 2.
    const int64_t from = std::max<int64_t>(span.Left, left);
    const int64_t to = std::min<int64_t>(int64_t{span.Left} + span.Length, right);
    if (from >= to) continue;
    copy(dest.Row(static_cast<int32_t>(y + span.Row)) + x + from, source_row(span.Row) + from,
         static_cast<size_t>(to - from));
  }
}

void TPictureCollectionItem::Draw(TSurface& dest, int32_t x, int32_t y, int32_t pattern) const {
  ForEachDrawnRun(dest, x, y, pattern, [](TPixel* to, const TPixel* from, size_t count) {
    std::memcpy(to, from, count * sizeof(TPixel));
  });
}

void TPictureCollectionItem::DrawBlended(TSurface& dest, int32_t x, int32_t y, int32_t pattern,
                                         uint8_t alpha) const {
  if (alpha == 0) return;
  const uint32_t a = alpha;
  const uint32_t rest = 255 - a;
  const auto mix = [&](uint32_t over, uint32_t under) {
    // Adding 127 rounds to nearest: 200 over 100 at alpha 60 is 31500 / 255, about 123.5, and
    // gives 124. The weights add up to 255, so a result never exceeds 255 or spills into the
    // neighbouring channel when packed.
    return (over * a + under * rest + 127) / 255;
  };
  ForEachDrawnRun(dest, x, y, pattern, [&](TPixel* to, const TPixel* from, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const TPixel over = from[i];
      const TPixel under = to[i];
      to[i] = (mix(over >> 16 & 0xFF, under >> 16 & 0xFF) << 16) |
              (mix(over >> 8 & 0xFF, under >> 8 & 0xFF) << 8) | mix(over & 0xFF, under & 0xFF);
    }
  });
}

}  // namespace stickpuff::engine
