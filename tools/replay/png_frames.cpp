/*
 * Names a frame's file and writes a surface to it, unpacking the pixels to RGB bytes for
 * EncodePng.
 */
#include "png_frames.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "common/png_writer.h"

namespace stickpuff::replay {

std::string FrameFileName(uint64_t frame) {
  char name[40];
  // Frame 42 gives frame-000042.png, and longer numbers keep all their digits. Even a 20-digit
  // number needs just 31 characters with the terminator.
  std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frame));
  return name;
}

void WritePng(const engine::TSurface& surface, const std::filesystem::path& path) {
  // The surface's 0x00RRGGBB words become 8-bit RGB: no pixel changes on the way.
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(surface.Width()) * surface.Height() * 3);
  for (int32_t y = 0; y < surface.Height(); ++y) {
    for (int32_t x = 0; x < surface.Width(); ++x) {
      const engine::TPixel pixel = surface.At(x, y);
      // Red, green, blue, as the encoder expects; the casts drop the higher bits.
      rgb.push_back(static_cast<uint8_t>(pixel >> 16));
      rgb.push_back(static_cast<uint8_t>(pixel >> 8));
      rgb.push_back(static_cast<uint8_t>(pixel));
    }
  }
  const std::vector<uint8_t> png =
      tools::EncodePng(surface.Width(), surface.Height(), tools::TPngColor::kRGB, rgb);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // The one check for opening, writing and flushing: a failed open leaves the stream failed, and
  // flushing brings out errors on bytes still buffered.
  if (!out.flush()) throw std::runtime_error(path.string() + ": cannot write the file");
}

}  // namespace stickpuff::replay
