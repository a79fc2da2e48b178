#pragma once
// Files written so that they survive the machine stopping: the bytes reach
// the disk before the call returns, where the system lets a program ask for
// that. Used to write a new file that then takes the old one's name.

#include <filesystem>
#include <string_view>

namespace stickpuff::platform {

// Writes `bytes` to a new file at `path`, which must not exist yet, and
// waits until the system has them on the disk. Throws std::system_error with
// the system's own message; a file begun is then removed.
void WriteNewFileToDisk(const std::filesystem::path& path, std::string_view bytes);

// Waits until the system has the folder's entries (a file just renamed into
// it) on the disk, where the system can; a failure only loses that wait.
void SyncFolderToDisk(const std::filesystem::path& folder) noexcept;

}  // namespace stickpuff::platform
