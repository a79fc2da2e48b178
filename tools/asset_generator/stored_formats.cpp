#include "stored_formats.h"

#include <array>
#include <cstring>

#include "sounds.h"

namespace stickpuff::tools {

void PutU16(TBytes& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutU32(TBytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutText(TBytes& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

namespace {

uint32_t RowStride(const TRaster& p) {
  return (uint32_t(p.Width()) * 3 + 3) & ~3u;
}

void PutInfoHeaderAndRows(TBytes& out, const TRaster& p) {
  const uint32_t image_size = RowStride(p) * uint32_t(p.Height());
  PutU32(out, 40);
  PutU32(out, uint32_t(p.Width()));
  PutU32(out, uint32_t(p.Height()));  // positive: rows bottom-up
  PutU16(out, 1);                     // planes
  PutU16(out, 24);                    // bits per pixel
  PutU32(out, 0);                     // no compression
  PutU32(out, image_size);
  PutU32(out, 0);  // horizontal resolution
  PutU32(out, 0);  // vertical resolution
  PutU32(out, 0);  // colours used
  PutU32(out, 0);  // colours important
  for (int y = p.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < p.Width(); ++x) {
      const TRGB c = p.At(x, y);
      out.push_back(c.B);
      out.push_back(c.G);
      out.push_back(c.R);
    }
    for (uint32_t pad = uint32_t(p.Width()) * 3; pad < RowStride(p); ++pad) out.push_back(0);
  }
}

}  // namespace

TBytes PictureData(const TRaster& picture) {
  TBytes out;
  out.push_back(4);
  PutText(out, "TDIB");
  PutInfoHeaderAndRows(out, picture);
  return out;
}

TBytes BitmapFile(const TRaster& picture) {
  TBytes info;
  PutInfoHeaderAndRows(info, picture);
  TBytes out;
  PutText(out, "BM");
  PutU32(out, uint32_t(14 + info.size()));
  PutU32(out, 0);
  PutU32(out, 14 + 40);
  out.insert(out.end(), info.begin(), info.end());
  return out;
}

TBytes WaveFile(const std::vector<uint8_t>& samples) {
  const uint32_t n = uint32_t(samples.size());
  TBytes out;
  PutText(out, "RIFF");
  PutU32(out, 36 + n);  // the file's size less the first 8 bytes
  PutText(out, "WAVE");
  PutText(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, kSampleRate);
  PutU32(out, kSampleRate);  // bytes per second
  PutU16(out, 1);            // block alignment
  PutU16(out, 8);            // bits per sample
  PutText(out, "data");
  PutU32(out, n);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

TBytes KeyAssigns() {
  // Rows are input states; slots hold Windows virtual-key codes, 0 for none.
  std::array<std::array<uint32_t, 3>, 36> rows{};
  rows[0] = {0x4B, 0x26, 0x68};  // up: K, Up arrow, keypad 8
  rows[1] = {0x4A, 0x28, 0x62};  // down: J, Down arrow, keypad 2
  rows[2] = {0x48, 0x25, 0x64};  // left: H, Left arrow, keypad 4
  rows[3] = {0x4C, 0x27, 0x66};  // right: L, Right arrow, keypad 6
  rows[4] = {0x5A, 0x20, 0};     // button 1 (jump): Z, Space
  rows[5] = {0x58, 0x0D, 0};     // button 2 (fart): X, Return
  rows[12] = {0x71, 0, 0};       // button 9: F2
  TBytes out;
  for (const auto& row : rows)
    for (uint32_t key : row) PutU32(out, key);
  return out;
}

}  // namespace stickpuff::tools
