#include "support/file_size_limit.h"

namespace stickpuff::test {

// Windows limits no file's size for a process.
std::unique_ptr<TFileSizeLimit> LimitFileSize(uint64_t) {
  return nullptr;
}

}  // namespace stickpuff::test
