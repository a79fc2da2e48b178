/*
 * Puts a new file's bytes on the disk before returning, or throws and tries to remove what it had
 * begun; a folder's entries are flushed by a separate call, which reports no failure.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/durable_file.h"

namespace stickpuff::platform {
namespace {

void CloseQuietly(int descriptor) {
  const int error = errno;
  ::close(descriptor);
  errno = error;
}

}  // namespace

void WriteNewFileToDisk(const std::filesystem::path& path, std::string_view bytes) {
  // O_EXCL makes an existing file an error, so the unlinks below follow only a file this call
  // created.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) throw std::system_error(errno, std::generic_category());
  const auto fail = [&] {
    const int error = errno;
    CloseQuietly(descriptor);
    ::unlink(path.c_str());
    throw std::system_error(error, std::generic_category());
  };
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail();
    }
    // A write may take fewer bytes than asked: if 4 of 10 go, the next round offers the remaining
    // 6.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (::fsync(descriptor) != 0) fail();
  if (::close(descriptor) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    throw std::system_error(error, std::generic_category());
  }
}

void SyncFolderToDisk(const std::filesystem::path& folder) noexcept {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);  // some file systems cannot (EINVAL): the rename stands anyway
  ::close(descriptor);
}

}  // namespace stickpuff::platform
