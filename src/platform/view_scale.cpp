/*
 * Works out where an enlarged frame lies in a client area and writes its pixels there. PlaceView
 * makes the placement that the other functions take: CopyEnlarged and FillAround draw by it,
 * EnlargedRect maps frame rectangles to the client area, and ViewPointAt maps points back. Drawing
 * is clipped to the target, so a placement may reach past its edges. Nothing is kept between
 * calls.
 */
#include "platform/view_scale.h"

#include <algorithm>
#include <cstring>

namespace stickpuff::platform {
namespace {

uint32_t* TargetRow(const TPixelTarget& target, int32_t y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target.Pixels) +
                                     static_cast<size_t>(y) * target.Pitch);
}

// Clips to the target first, so callers may pass edges that are negative, too large or crossed.
// Crossed sides must return early, because std::fill needs an ordered range; a crossed top and
// bottom simply run no rows.
void FillRect(const TPixelTarget& target, int32_t left, int32_t top, int32_t right,
              int32_t bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, target.Width);
  bottom = std::min(bottom, target.Height);
  if (left >= right) return;
  for (int32_t y = top; y < bottom; ++y) {
    std::fill(TargetRow(target, y) + left, TargetRow(target, y) + right, 0u);
  }
}

// Writes every whole block from x on that ends by `right`, each the pixel
// in[frame_x], in[frame_x + 1], ...; returns where the blocks end.
template <int32_t kScale>
int32_t WholeBlocksOf(const engine::TPixel* in, int32_t frame_x, uint32_t* out, int32_t x,
                      int32_t right) {
  // Here x must be the first column of a block and frame_x that block's pixel. A block that would
  // pass `right` is left for the caller to finish.
  for (; x + kScale <= right; x += kScale, ++frame_x) {
    const uint32_t pixel = in[frame_x];
    for (int32_t k = 0; k < kScale; ++k) out[x + k] = pixel;
  }
  return x;
}

// The common scales with the block width known to the compiler, which then
// writes each block in one go.
int32_t WholeBlocks(const engine::TPixel* in, int32_t frame_x, uint32_t* out, int32_t x,
                    int32_t right, int32_t scale) {
  switch (scale) {
    case 2:
      return WholeBlocksOf<2>(in, frame_x, out, x, right);
    case 3:
      return WholeBlocksOf<3>(in, frame_x, out, x, right);
    case 4:
      return WholeBlocksOf<4>(in, frame_x, out, x, right);
    default:
      // This loop needs a scale of at least 1 to move on; CopyEnlarged has turned smaller ones
      // away.
      for (; x + scale <= right; x += scale, ++frame_x) {
        const uint32_t pixel = in[frame_x];
        for (int32_t k = 0; k < scale; ++k) out[x + k] = pixel;
      }
      return x;
  }
}

}  // namespace

TViewPlacement PlaceView(int32_t client_width, int32_t client_height, int32_t frame_width,
                         int32_t frame_height) {
  TViewPlacement placement;
  // An empty frame keeps scale 1, which also avoids dividing by zero. For a 320 × 240 frame in a
  // 1000 × 700 area the quotients are 3 and 2, so the scale is 2, the size 640 × 480 and the
  // corner (180, 110). In an area 300 wide the quotient is 0, raised to 1, and X becomes -10.
  if (frame_width > 0 && frame_height > 0) {
    placement.Scale =
        std::max<int32_t>(1, std::min(client_width / frame_width, client_height / frame_height));
  }
  placement.Width = frame_width * placement.Scale;
  placement.Height = frame_height * placement.Scale;
  placement.X = (client_width - placement.Width) / 2;
  placement.Y = (client_height - placement.Height) / 2;
  return placement;
}

void CopyEnlarged(const engine::TSurface& frame, const TViewPlacement& placement,
                  const TPixelTarget& target) {
  CopyEnlarged(frame, frame.Bounds(), placement, target);
}

TViewPoint ViewPointAt(const TViewPlacement& placement, int32_t x, int32_t y) {
  // Rounded down, so that the block left of or above the frame is -1, not 0.
  const auto frame = [&](int32_t at, int32_t origin) {
    // Plain division rounds towards zero, so negative offsets are rounded up as positives and
    // negated. With scale 3, offset -1 gives -((1 + 2) / 3) = -1 and offset -4 gives -2. The
    // 64-bit subtraction cannot overflow.
    const int64_t offset = int64_t{at} - origin;
    const int64_t scale = placement.Scale;
    return static_cast<int32_t>(offset >= 0 ? offset / scale : -((-offset + scale - 1) / scale));
  };
  return {frame(x, placement.X), frame(y, placement.Y)};
}

engine::TRect EnlargedRect(const TViewPlacement& placement, const engine::TRect& part) {
  const int64_t scale = placement.Scale;
  return engine::TRect::At(placement.X + part.Left * scale, placement.Y + part.Top * scale,
                           part.Width() * scale, part.Height() * scale);
}

void CopyEnlarged(const engine::TSurface& frame, const engine::TRect& part,
                  const TViewPlacement& placement, const TPixelTarget& target) {
  const int32_t scale = placement.Scale;
  if (scale < 1 || target.Pixels == nullptr) return;
  // The part is cut to the frame before enlarging, so only existing frame pixels are read, and to
  // the target after, so only its own pixels are written. From here on no column or row lies
  // before the placement's corner, which keeps the divisions below from going negative.
  const engine::TRect shown = EnlargedRect(placement, part.Intersection(frame.Bounds()))
                                  .Intersection({0, 0, target.Width, target.Height});
  if (shown.Empty()) return;
  const int32_t left = shown.Left;
  const int32_t right = shown.Right;
  const int32_t bottom = shown.Bottom;
  for (int32_t y = shown.Top; y < bottom;) {
    // Only the first and last blocks can be cut short. With placement.Y = -4 and scale 3, y = 0
    // lies in frame row 1, whose block ends before row -4 + 2 * 3 = 2, so two rows are written.
    const int32_t frame_y = (y - placement.Y) / scale;
    // The block's first row is built pixel by pixel; its other rows are copies of it.
    const int32_t block_end = std::min(placement.Y + (frame_y + 1) * scale, bottom);
    const engine::TPixel* in = frame.Row(frame_y);
    uint32_t* out = TargetRow(target, y);
    if (scale == 1) {
      std::memcpy(out + left, in + (left - placement.X), sizeof(uint32_t) * (right - left));
    } else {
      int32_t x = left;
      int32_t frame_x = (x - placement.X) / scale;
      // With placement.X = -4, scale 3 and left = 0, frame_x is 1 and its block began at -1.
      // Columns 0 and 1 are written here, and whole blocks then start at column 2 with frame pixel
      // 2.
      if (x != placement.X + frame_x * scale) {  // a first block cut by the left edge
        for (const int32_t end = std::min(placement.X + (frame_x + 1) * scale, right); x < end;
             ++x) {
          out[x] = in[frame_x];
        }
        ++frame_x;
      }
      x = WholeBlocks(in, frame_x, out, x, right, scale);
      // WholeBlocks returns only the column it reached, so the frame pixel is worked out again
      // from it. If that column is already `right`, the loop below reads nothing.
      frame_x = (x - placement.X) / scale;
      for (; x < right; ++x) out[x] = in[frame_x];  // a last block cut by the right edge
    }
    for (int32_t copy = y + 1; copy < block_end; ++copy) {
      std::memcpy(TargetRow(target, copy) + left, out + left, sizeof(uint32_t) * (right - left));
    }
    y = block_end;
  }
}

// The strips above and below take the full width and the side strips only the rows between them,
// so the frame's own pixels are not touched and this may run before or after CopyEnlarged. Where
// the frame reaches past the target, the strip comes out empty and FillRect drops it.
void FillAround(const TViewPlacement& placement, const TPixelTarget& target) {
  if (target.Pixels == nullptr) return;
  const int32_t frame_right = placement.X + placement.Width;
  const int32_t frame_bottom = placement.Y + placement.Height;
  FillRect(target, 0, 0, target.Width, placement.Y);                       // above
  FillRect(target, 0, frame_bottom, target.Width, target.Height);          // below
  FillRect(target, 0, placement.Y, placement.X, frame_bottom);             // left
  FillRect(target, frame_right, placement.Y, target.Width, frame_bottom);  // right
}

}  // namespace stickpuff::platform
