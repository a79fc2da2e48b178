#include "engine/wave.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/component_error.h"

namespace stickpuff::engine {
namespace {

[[noreturn]] void Invalid() {
  throw EComponentError("Wave is invalid");
}

uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool IdIs(const uint8_t* p, const char (&id)[5]) {
  return std::memcmp(p, id, 4) == 0;
}

// Little-endian field of the format block, 0 when the block is too short for it.
uint32_t FormatField(const std::vector<uint8_t>& format, size_t at, size_t size) {
  if (format.size() < at + size) return 0;
  uint32_t value = 0;
  for (size_t i = size; i-- > 0;) value = value << 8 | format[at + i];
  return value;
}

}  // namespace

uint16_t TWave::FormatTag() const {
  return static_cast<uint16_t>(FormatField(Format, 0, 2));
}
uint16_t TWave::Channels() const {
  return static_cast<uint16_t>(FormatField(Format, 2, 2));
}
uint32_t TWave::SamplesPerSecond() const {
  return FormatField(Format, 4, 4);
}
uint16_t TWave::BitsPerSample() const {
  return static_cast<uint16_t>(FormatField(Format, 14, 2));
}

TWave ReadWave(std::span<const uint8_t> data) {
  if (data.size() < 12 || !IdIs(data.data(), "RIFF") || !IdIs(data.data() + 8, "WAVE")) Invalid();
  // The RIFF size field is not trusted: chunks are read until the data ends.

  TWave wave;
  uint64_t at = 12;
  while (data.size() - at >= 8) {
    const uint8_t* header = data.data() + at;
    if (U32(header) == 0) break;  // four zero bytes end the chunk list
    const uint64_t length = U32(header + 4);
    at += 8;
    const bool format = IdIs(header, "fmt ");
    if (format || IdIs(header, "data")) {
      // A chunk we take that claims more bytes than follow is a damaged wave:
      // playing a part of it, or a format block cut short, is worse than saying so.
      if (length > data.size() - at) Invalid();
      const auto bytes = data.subspan(static_cast<size_t>(at), static_cast<size_t>(length));
      (format ? wave.Format : wave.Samples).assign(bytes.begin(), bytes.end());
    }
    // Lengths stand as stored: no pad byte is skipped after an odd chunk. A
    // skipped chunk running past the end simply ends the list.
    at += length;
    if (at > data.size()) break;
  }
  return wave;
}

}  // namespace stickpuff::engine
