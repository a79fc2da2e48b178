// Version 2 of the process status API lives in kernel32 itself (Windows 7 and
// later), so no psapi.dll import is needed.
#define PSAPI_VERSION 2
#include <windows.h>
// windows.h first: psapi.h needs its types.
#include <psapi.h>

#include "peak_memory.h"

namespace stickpuff::replay {

// The peak working set: the most physical memory the process has held.
uint64_t PeakResidentKiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<uint64_t>(counters.PeakWorkingSetSize) / 1024;
}

}  // namespace stickpuff::replay
