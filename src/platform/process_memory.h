#pragma once
// How much memory this process has used, for the soak and the benchmarks.

#include <cstdint>

namespace stickpuff::platform {

// The most memory this process has held resident at any time so far, in KiB:
// the peak resident set on Linux, the peak working set on Windows.
uint64_t PeakResidentKiB();

}  // namespace stickpuff::platform
