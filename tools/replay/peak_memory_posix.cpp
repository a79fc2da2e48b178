#include <sys/resource.h>

#include "peak_memory.h"

namespace stickpuff::replay {

uint64_t PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<uint64_t>(usage.ru_maxrss);  // KiB on Linux
}

}  // namespace stickpuff::replay
