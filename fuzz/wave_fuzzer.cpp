// ReadWave on any bytes: it either throws its one error or returns a format and
// samples taken from the bytes themselves.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/component_error.h"
#include "engine/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto wave = stickpuff::engine::ReadWave(std::span<const uint8_t>(data, size));
    if (wave.Format.size() + wave.Samples.size() > size) std::abort();
    (void)wave.FormatTag();
    (void)wave.Channels();
    (void)wave.SamplesPerSecond();
    (void)wave.BitsPerSample();
  } catch (const stickpuff::engine::EComponentError&) {
  }
  return 0;
}
