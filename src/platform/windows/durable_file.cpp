/*
 * Writes bytes to a file that must not exist yet and returns only once they are flushed to disk; a
 * failure after creation deletes the partial file and throws the errno.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <system_error>

#include "platform/durable_file.h"

namespace stickpuff::platform {

void WriteNewFileToDisk(const std::filesystem::path& path, std::string_view bytes) {
  const int descriptor =
      ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) throw std::system_error(errno, std::generic_category());
  const auto fail = [&] {
    // Saved first, since closing and deleting may overwrite errno.
    const int error = errno;
    ::_close(descriptor);
    ::_wunlink(path.c_str());
    throw std::system_error(error, std::generic_category());
  };
  while (!bytes.empty()) {
    // _write returns its count as an int, so 3,000,000,000 bytes go as 2,147,483,647 and then
    // 852,516,353.
    const unsigned int chunk = bytes.size() > static_cast<size_t>(INT_MAX)
                                   ? INT_MAX
                                   : static_cast<unsigned int>(bytes.size());
    const int written = ::_write(descriptor, bytes.data(), chunk);
    if (written < 0) fail();
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  // _commit is FlushFileBuffers: the file's bytes on the disk.
  if (::_commit(descriptor) != 0) fail();
  // Not through fail(), which would close the descriptor a second time.
  if (::_close(descriptor) != 0) {
    const int error = errno;
    ::_wunlink(path.c_str());
    throw std::system_error(error, std::generic_category());
  }
}

// Windows has no call to flush a folder; NTFS journals the rename itself.
void SyncFolderToDisk(const std::filesystem::path&) noexcept {}

}  // namespace stickpuff::platform
