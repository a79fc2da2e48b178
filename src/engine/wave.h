#pragma once
// A recorded wave: its format block and its samples, as read from stored RIFF WAVE data.

#include <cstdint>
#include <span>
#include <vector>

namespace stickpuff::engine {

struct TWave {
  std::vector<uint8_t> Format;   // the "fmt " chunk's bytes as they stand
  std::vector<uint8_t> Samples;  // the "data" chunk's bytes

  // Fields of a PCM format block; 0 when the block is too short to hold them.
  uint16_t FormatTag() const;
  uint16_t Channels() const;
  uint32_t SamplesPerSecond() const;
  uint16_t BitsPerSample() const;
};

// Reads a complete RIFF WAVE file. Throws EComponentError("Wave is invalid")
// for data it cannot take; never reads outside `data`.
TWave ReadWave(std::span<const uint8_t> data);

}  // namespace stickpuff::engine
