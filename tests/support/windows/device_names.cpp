/*
 * Gives the fixed answer for Windows without asking the system.
 */
#include "support/device_names.h"

namespace stickpuff::test {

bool FileNamesHoldDevices() {
  return true;
}

}  // namespace stickpuff::test
