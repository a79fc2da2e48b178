#pragma once
// The most memory the process has held so far, for the replay tool's --stats.
// Each platform answers in its own file, picked by the build.

#include <cstdint>

namespace stickpuff::replay {

// Kibibytes: the peak resident set on a desktop system, the size of the
// linear memory (which only grows) in WebAssembly.
uint64_t PeakResidentKiB();

}  // namespace stickpuff::replay
