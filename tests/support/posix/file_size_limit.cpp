#include "support/file_size_limit.h"

#include <sys/resource.h>

#include <csignal>

namespace stickpuff::test {
namespace {

// Past the limit the system sends SIGXFSZ, which would end the process:
// ignored, the write fails with EFBIG instead.
class TPosixFileSizeLimit final : public TFileSizeLimit {
 public:
  TPosixFileSizeLimit(const rlimit& before, void (*handler)(int))
      : before_(before), handler_(handler) {}
  ~TPosixFileSizeLimit() override {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  rlimit before_;
  void (*handler_)(int);
};

}  // namespace

std::unique_ptr<TFileSizeLimit> LimitFileSize(uint64_t bytes) {
  rlimit before{};
  if (getrlimit(RLIMIT_FSIZE, &before) != 0) return nullptr;
  rlimit limited = before;
  limited.rlim_cur = static_cast<rlim_t>(bytes);
  void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
    std::signal(SIGXFSZ, handler);
    return nullptr;
  }
  return std::make_unique<TPosixFileSizeLimit>(before, handler);
}

}  // namespace stickpuff::test
