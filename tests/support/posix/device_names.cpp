#include "support/device_names.h"

namespace stickpuff::test {

bool FileNamesHoldDevices() {
  return false;  // devices live in /dev
}

}  // namespace stickpuff::test
