#pragma once
// Where the personal bests are kept: a folder of small text files, on a disk
// (src/platform/disk_folder.h) or in a browser's storage
// (src/platform/web/local_storage_folder.h), or in memory for a test. The
// store asks no more of it than this.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stickpuff::replay {

class IBestsFolder {
 public:
  virtual ~IBestsFolder() = default;

  // What a message calls the file `name`, so that the player can find it
  // (a path, or where in the browser).
  virtual std::string Where(const std::string& name) const = 0;

  // The names of the entries in the folder, in any order; none when there is
  // no folder yet. Throws std::runtime_error when it cannot be listed.
  virtual std::vector<std::string> Names() const = 0;

  // The whole text of the file `name`; nothing when there is no such file.
  // Throws std::runtime_error, saying why in a few words, for an entry that
  // cannot be read, is no plain file or is longer than `limit` bytes.
  virtual std::optional<std::string> Read(const std::string& name, uintmax_t limit) const = 0;

  // Makes `name` hold `text`, the folder made first if need be: afterwards
  // the file holds either all of `text` or what it held before, never a part,
  // even when the machine stops half-way. Throws std::runtime_error saying
  // why, with the file as it was.
  virtual void Replace(const std::string& name, std::string_view text) = 0;

  // Removes the file `name`. Throws std::runtime_error saying why.
  virtual void Remove(const std::string& name) = 0;
};

}  // namespace stickpuff::replay
