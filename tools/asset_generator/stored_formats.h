#pragma once
// The byte layouts the game stores its data in: pictures as a length-prefixed
// "TDIB" class name, a BITMAPINFOHEADER and bottom-up BGR rows; waves as RIFF
// WAVE files; the key binding table as 36 rows of three 32-bit key codes.

#include <cstdint>
#include <vector>

#include "raster.h"

namespace stickpuff::tools {

using TBytes = std::vector<uint8_t>;

TBytes PictureData(const TRaster& picture);
// The same picture as a .bmp file, for looking at the artwork in an image viewer.
TBytes BitmapFile(const TRaster& picture);
// 8-bit unsigned mono PCM at 11025 samples per second; no pad byte after odd data.
TBytes WaveFile(const std::vector<uint8_t>& samples);
// The game's key bindings.
TBytes KeyAssigns();

void PutU16(TBytes& out, uint16_t v);
void PutU32(TBytes& out, uint32_t v);
void PutText(TBytes& out, const char* text);  // without a terminator

}  // namespace stickpuff::tools
