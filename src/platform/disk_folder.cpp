/*
 * Keeps named texts as files in one folder. Every name becomes a path through PathOf, as UTF-8,
 * and comes back from Names the same way. Replace goes in a fixed order: make the folder, write a
 * temporary file, rename it, then sync the folder. File system calls report through error codes,
 * which are turned into std::runtime_error with a readable message, while a missing folder or file
 * counts as empty rather than as a failure.
 */
#include "platform/disk_folder.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/durable_file.h"

namespace stickpuff::platform {
namespace {

namespace fs = std::filesystem;

// Paths in messages and names in the folder as UTF-8: a name the player gave
// a file, in any script, is shown rather than failing to convert to the
// system's narrow code page (Windows).
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string Quoted(const fs::path& path) {
  std::string quoted(1, '\'');
  quoted += Utf8(path);
  quoted += '\'';
  return quoted;
}

// A hidden name beside `name` that nothing else uses: two games writing at
// once each write their own, and the last to finish wins whole.
std::string TemporaryName(const std::string& name) {
  // Two random numbers in hex go between the name and ".new", so "a" becomes something like
  // ".a.1f3c92b07.new".
  std::random_device random;
  std::ostringstream temporary;
  temporary << '.' << name << '.' << std::hex << random() << random() << ".new";
  return temporary.str();
}

}  // namespace

fs::path TDiskFolder::PathOf(const std::string& name) const {
  return folder_ / fs::path(std::u8string(name.begin(), name.end()));
}

std::string TDiskFolder::Where(const std::string& name) const {
  return Utf8(PathOf(name));
}

// Lists every entry, subfolders and leftover temporaries included, in whatever order the system
// gives.
std::vector<std::string> TDiskFolder::Names() const {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator entry(folder_, error);
  if (error == std::errc::no_such_file_or_directory) return names;
  // A failed increment also ends the loop, so the error is checked again after it; otherwise a
  // partial list would pass for a full one.
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    names.push_back(Utf8(entry->path().filename()));
  }
  if (error) throw std::runtime_error(Quoted(folder_) + " cannot be read: " + error.message());
  return names;
}

std::optional<std::string> TDiskFolder::Read(const std::string& name, uintmax_t limit) const {
  const fs::path path = PathOf(name);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Tested before the error code, which can be set for a missing file too.
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  if (error) throw std::runtime_error("cannot be read: " + error.message());
  if (status.type() != fs::file_type::regular) throw std::runtime_error("is not a plain file");
  const uintmax_t size = fs::file_size(path, error);
  if (error) throw std::runtime_error("cannot be read: " + error.message());
  // Checked before anything is read, so an oversized file never fills memory; a file of exactly
  // `limit` bytes is accepted.
  if (size > limit) throw std::runtime_error("is too large (" + std::to_string(size) + " bytes)");
  // Cleared so that an older failure's code is not reported for this file.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    const int failure = errno;
    throw std::runtime_error("cannot be read: " +
                             std::string(failure != 0 ? std::strerror(failure) : "unknown error"));
  }
  return text;
}

void TDiskFolder::Replace(const std::string& name, std::string_view text) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error)
    throw std::runtime_error("cannot make the folder " + Quoted(folder_) + ": " + error.message());
  // In the same folder as the target, so the rename stays within one file system.
  const fs::path temporary = PathOf(TemporaryName(name));
  try {
    WriteNewFileToDisk(temporary, text);
  } catch (const std::system_error& failure) {
    // No cleanup here: WriteNewFileToDisk removes a file it began.
    throw std::runtime_error("cannot write " + Quoted(temporary) + ": " + failure.code().message());
  }
  const fs::path path = PathOf(name);
  fs::rename(temporary, path, error);
  if (error) {
    // A separate code, so that a failed cleanup does not overwrite the rename's error reported
    // below.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot replace " + Quoted(path) + ": " + error.message());
  }
  SyncFolderToDisk(folder_);
}

void TDiskFolder::Remove(const std::string& name) {
  const fs::path path = PathOf(name);
  std::error_code error;
  // Removing a file that is already gone sets no error, so it counts as done.
  fs::remove(path, error);
  if (error) throw std::runtime_error("cannot remove " + Quoted(path) + ": " + error.message());
}

}  // namespace stickpuff::platform
