#pragma once
// The stored picture reader: a length-prefixed class name "TDIB", a 40-byte
// BITMAPINFOHEADER and bottom-up 24-bit BGR rows padded to 4 bytes.

#include <cstdint>
#include <span>

#include "engine/picture.h"

namespace stickpuff::engine {

// Throws EComponentError("DIB is invalid") for data it cannot take; never reads
// outside `data` and never allocates more than the data can describe.
TDIB ReadDIB(std::span<const uint8_t> data);

}  // namespace stickpuff::engine
