#pragma once
// Writes composed frames as PNG files: 8-bit RGB, exactly the surface's pixels.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/surface.h"

namespace stickpuff::replay {

// "frame-NNNNNN.png": the frame number, at least six digits.
std::string FrameFileName(uint64_t frame);

// Writes `surface` to `path`, the same bytes on every platform. Throws
// std::runtime_error when the file cannot be written.
void WritePng(const engine::TSurface& surface, const std::filesystem::path& path);

}  // namespace stickpuff::replay
