#pragma once
// A limit on the size of the files this process writes, so that a test can
// make a write fail half-way through on a real disk (running as root, a
// folder's permissions stop nothing). Each platform fills this in its own
// folder (posix/, windows/).

#include <cstdint>
#include <memory>

namespace stickpuff::test {

class TFileSizeLimit {
 public:
  virtual ~TFileSizeLimit() = default;  // the limit ends with the object
};

// Files written while the object lives fail past `bytes`; nothing where the
// system offers no such limit.
std::unique_ptr<TFileSizeLimit> LimitFileSize(uint64_t bytes);

}  // namespace stickpuff::test
