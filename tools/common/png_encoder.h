#pragma once
// PNG files whose bytes depend on the pixels alone. The game's tools write
// frames and icons that must come out byte for byte the same on every
// platform; an image library's compressor differs from build to build, so the
// image data is stored uncompressed, which every PNG reader accepts. Pictures
// sent over a network (the web page's icons), which nothing compares, may be
// compressed instead.

#include <cstdint>
#include <vector>

namespace stickpuff::tools {

enum class TPngColor : uint8_t { kRGB = 2, kRGBA = 6 };

enum class TPngPacking : uint8_t {
  kStored,    // the bytes depend on the pixels alone
  kDeflated,  // each row filtered and the whole compressed by zlib: far smaller,
              // but the bytes may change with zlib's version
};

// Encodes `pixels`: `height` rows of `width` pixels, 3 (RGB) or 4 (RGBA) bytes
// each, rows packed without padding.
std::vector<uint8_t> EncodePng(int width, int height, TPngColor color,
                               const std::vector<uint8_t>& pixels,
                               TPngPacking packing = TPngPacking::kStored);

}  // namespace stickpuff::tools
