#include "peak_memory.h"

namespace stickpuff::replay {

// A WebAssembly memory never shrinks, so its size now is its peak; it counts
// every page the program has asked for, which a resident set would not.
uint64_t PeakResidentKiB() {
  constexpr uint64_t PageKiB = 64;
  return static_cast<uint64_t>(__builtin_wasm_memory_size(0)) * PageKiB;
}

}  // namespace stickpuff::replay
