#pragma once
// One personal best as a file: the recording of the run that made it, as the
// game wrote it, after a comment line of its own that gives the time:
//
//   # stickpuff personal best: 1234 ticks
//   # stickpuff 1.1.0 recording: ...
//   # level sha256:<64 hex digits> <level name>
//   ...
//
// Its first line being a comment, the file is itself a run that --play, the
// replay tool and a check read as they read any recording. The file is named
// after the level's fingerprint, "<64 hex digits>.rec", so a level's best is
// found without reading the others.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace stickpuff::replay {

// Larger than the best of any try a player could sit through (an hour of a
// new input every tick is under 2 MB): such a file is not read.
inline constexpr uintmax_t kMaxBestFileSize = 16 * 1024 * 1024;

struct TBest {
  uint64_t Ticks = 0;     // the try's count of ticks, as the timer counts them
  std::string Recording;  // the run, as the game wrote it, ending in a line end
  bool operator==(const TBest&) const = default;
};

// A best file the game cannot use. what() says why in a few words, without
// the file's name.
class EBestFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether `text` is a level's fingerprint as recordings write it: 64
// lower-case hexadecimal digits.
bool IsLevelDigest(std::string_view text);

// "<digest>.rec", the file that keeps the best of the level `digest`.
std::string BestFileName(std::string_view digest);

// The level a file of that name keeps the best of; nothing for a name the
// game does not give a best file.
std::optional<std::string> LevelOfBestFileName(std::string_view name);

// The text of the file keeping `best`.
std::string BestFileText(const TBest& best);

// The best a file's text holds, when it holds one of the level `digest`: its
// time line, then a recording that can be read, that names that level, and
// that runs at least as many ticks as the time. Throws EBestFileError.
TBest ReadBestFile(std::string_view text, std::string_view digest);

}  // namespace stickpuff::replay
