// ReadDIB on any bytes: it either throws its one error or returns a picture
// that the bytes really hold, never reading outside them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/component_error.h"
#include "engine/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto dib = stickpuff::engine::ReadDIB(std::span<const uint8_t>(data, size));
    // Three bytes a pixel must have been present for every pixel returned.
    if (dib.Width <= 0 || dib.Height <= 0) std::abort();
    if (dib.Pixels.size() != static_cast<size_t>(dib.Width) * static_cast<size_t>(dib.Height))
      std::abort();
    if (dib.Pixels.size() * 3 > size) std::abort();
  } catch (const stickpuff::engine::EComponentError&) {
  }
  return 0;
}
