#pragma once
// The settings file on disk: read once at start, written only when a setting
// changes, whole, to a new file that then takes the old one's name, so that
// a crash never leaves half a file. A file with something wrong in it is
// reported in one line and never written over: it is the player's to put
// right. A file that cannot be written is reported once, and the game plays
// on without keeping its settings.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "settings/input_names.h"
#include "settings/settings.h"

namespace stickpuff::settings {

// Larger than any settings file could be: such a file is not read.
inline constexpr uintmax_t kMaxSettingsFileSize = 64 * 1024;

class TSettingsFile {
 public:
  using TReport = std::function<void(const std::string& line)>;

  // `path` nothing: the platform has no place for settings; nothing is read,
  // and the first setting to change says that none will be kept.
  // `report` gets every line the player should see, without a line end.
  TSettingsFile(std::optional<std::filesystem::path> path, const IInputNames& names,
                TReport report);

  const std::optional<std::filesystem::path>& Path() const { return path_; }

  // The settings in the file, the defaults for what it does not say or gets
  // wrong (reported in one line). No file: the defaults, quietly.
  TSettings Load();

  // Writes the defaults over whatever is there.
  TSettings Reset();

  // Writes `settings` if they differ from what the file holds now. Does
  // nothing for a file that had something wrong in it, or after a write
  // failed (which was reported).
  void Keep(const TSettings& settings);

  // Whether the file is left alone for the rest of the run.
  bool LeftAlone() const { return left_alone_; }

 private:
  bool Write(const TSettings& settings);
  void CannotKeep(const std::string& why);

  std::optional<std::filesystem::path> path_;
  const IInputNames& names_;
  TReport report_;
  std::optional<TSettings> on_disk_;  // what the file holds (the defaults when there is none)
  bool left_alone_ = false;
};

}  // namespace stickpuff::settings
