#pragma once
// PNG files whose bytes depend on the pixels alone. The game's tools write
// frames and icons that must come out byte for byte the same on every
// platform: every build links libpng and zlib built from the same sources and
// compresses at the same fixed settings.

#include <cstdint>
#include <vector>

namespace stickpuff::tools {

enum class TPngColor : uint8_t { kRGB, kRGBA };

// Encodes `pixels`: `height` rows of `width` pixels, 3 (RGB) or 4 (RGBA) bytes
// each, rows packed without padding. Throws std::invalid_argument when the
// pixels do not fill the picture, std::runtime_error when libpng fails.
std::vector<uint8_t> EncodePng(int width, int height, TPngColor color,
                               const std::vector<uint8_t>& pixels);

}  // namespace stickpuff::tools
