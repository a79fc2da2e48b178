#pragma once
// One entry of the picture list: a sheet cut into equal patterns, drawn
// clipped and colour-keyed onto the drawing surface.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/surface.h"

namespace stickpuff::engine {

// A decoded picture: top row first, 0x00RRGGBB.
struct TDIB {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<TPixel> Pixels;
};

class TPictureCollectionItem {
 public:
  std::string Name;
  int32_t PatternWidth = 0;   // 0: the picture's width
  int32_t PatternHeight = 0;  // 0: the picture's height
  int32_t SkipWidth = 0;
  int32_t SkipHeight = 0;
  bool SystemMemory = false;
  TDIB Picture;

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  TColor TransparentColor() const { return transparent_color_; }
  // Applies at once to patterns already built.
  void SetTransparentColor(TColor color);

  int32_t Width() const { return PatternWidth > 0 ? PatternWidth : Picture.Width; }
  int32_t Height() const { return PatternHeight > 0 ? PatternHeight : Picture.Height; }

  // Cuts the picture into patterns; called when the display initialises or restores.
  void Restore();
  // Releases the patterns; until the next Restore() every draw draws nothing.
  void Finalize();
  bool PatternsBuilt() const { return built_; }
  // Number of patterns once built, 0 before.
  int32_t PatternCount() const { return static_cast<int32_t>(patterns_.size()); }

  // Draws pattern `pattern` with its top-left corner at (x, y), clipped to
  // `dest`'s clip rectangle. An index outside 0 .. PatternCount()-1 draws nothing.
  void Draw(TSurface& dest, int32_t x, int32_t y, int32_t pattern) const;
  // Draws it as Draw does, but see-through: each pixel it sets becomes
  // `alpha` / 255 of the pattern's and the rest of what was there, rounded
  // to nearest, in whole numbers, so every machine mixes the same pixels.
  // 0 changes nothing; 255 is Draw.
  void DrawBlended(TSurface& dest, int32_t x, int32_t y, int32_t pattern, uint8_t alpha) const;

  // The rectangle that drawing `pattern` at (x, y) may change, before any
  // clipping; empty when that draw changes nothing anywhere.
  TRect Extent(int32_t x, int32_t y, int32_t pattern) const;
  // Whether drawing `pattern` sets every pixel of its rectangle.
  bool Opaque(int32_t pattern) const;

 private:
  enum class TCoverage : uint8_t { Empty, Opaque, Mixed };
  // A run of drawn pixels in one row of a pattern, relative to its corner.
  struct TSpan {
    int32_t Row;
    int32_t Left;
    int32_t Length;
  };
  struct TPattern {
    int32_t Left = 0;
    int32_t Top = 0;
    TCoverage Coverage = TCoverage::Opaque;
    std::vector<TSpan> Spans;  // Mixed only, by row then by column
  };

  // Decides once per pattern which pixels the key leaves out, so drawing never
  // compares pixels against the key colour.
  void ClassifyPatterns();
  // Calls `copy(dest_row, source_row, count)` for each run of the pattern's
  // drawn pixels inside `dest`'s clip.
  template <class F>
  void ForEachDrawnRun(TSurface& dest, int32_t x, int32_t y, int32_t pattern, F&& copy) const;

  bool transparent_ = false;
  TColor transparent_color_ = 0;
  bool built_ = false;
  std::vector<TPattern> patterns_;
};

}  // namespace stickpuff::engine
