/*
 * Asks the system for this process's own peak memory; a failed query gives 0.
 */
#include "platform/process_memory.h"

#include <sys/resource.h>

namespace stickpuff::platform {

uint64_t PeakResidentKiB() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<uint64_t>(usage.ru_maxrss);  // KiB on Linux
}

}  // namespace stickpuff::platform
