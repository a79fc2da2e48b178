/*
 * Keeps the player's settings on disk between runs. Load reads and checks the file, and Keep and
 * Reset both save through Write. Two members tie them together: on_disk_ holds what the file is
 * taken to say, so that Keep can skip a save that changes nothing, and left_alone_ stops Keep once
 * the file was found faulty or a save failed. Load or Reset should come before Keep, since until
 * then there is nothing to compare with and Keep would write at once.
 */
#include "settings/settings_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <utility>

#include "settings/settings_text.h"

namespace stickpuff::settings {
namespace {

std::string Quoted(const std::filesystem::path& path) {
  // Built up rather than added together, which GCC 12 warns of wrongly (-Wrestrict).
  std::string quoted(1, '\'');
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

// The streams need not set errno when they fail, so 0 is possible and gets words of its own.
std::string SystemMessage(int error) {
  return error != 0 ? std::string(std::strerror(error)) : std::string("unknown error");
}

// A name beside `path` that nothing else uses: two games writing at once
// each write their own, and the last to finish wins whole.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
  std::random_device random;
  std::ostringstream name;
  // For "a.ini" this gives ".a.ini.", two random numbers in hex, then ".new". It stays in the same
  // folder because a rename cannot be counted on to cross file systems.
  name << '.' << path.filename().string() << '.' << std::hex << random() << random() << ".new";
  return path.parent_path() / name.str();
}

}  // namespace

TSettingsFile::TSettingsFile(std::optional<std::filesystem::path> path, const IInputNames& names,
                             TReport report)
    : path_(std::move(path)), names_(names), report_(std::move(report)) {}

TSettings TSettingsFile::Load() {
  const TSettings defaults = DefaultSettings(names_);
  // Set before any return, so that a later Keep with unchanged defaults creates no file.
  on_disk_ = defaults;
  if (!path_) return defaults;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(*path_, error);
  // Tested before `error`, which can be set for a missing file as well; a first start would
  // otherwise be reported as a failure.
  if (status.type() == std::filesystem::file_type::not_found) return defaults;
  const auto refuse = [&](const std::string& why) {
    left_alone_ = true;
    report_(path_->string() + ": " + why + "; the game plays with the default settings and " +
            "leaves the file as it is");
    return defaults;
  };
  if (error) return refuse("cannot be read: " + error.message());
  // status follows links, so a link to a plain file passes, while a folder or a pipe is refused
  // before it is opened.
  if (status.type() != std::filesystem::file_type::regular) return refuse("is not a plain file");
  const uintmax_t size = std::filesystem::file_size(*path_, error);
  if (error) return refuse("cannot be read: " + error.message());
  if (size > kMaxSettingsFileSize) {
    return refuse("is too large for a settings file (" + std::to_string(size) + " bytes)");
  }
  // Cleared so that an error left from some earlier call is not reported as this one's.
  errno = 0;
  std::ifstream in(*path_, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) return refuse("cannot be read: " + SystemMessage(errno));

  TReadSettings read = ReadSettingsText(text, names_, defaults);
  if (!read.Problems.empty()) {
    left_alone_ = true;
    const TSettingsProblem& first = read.Problems.front();
    std::string line = path_->string() + ": line " + std::to_string(first.Line) + ": " + first.What;
    const size_t more = read.Problems.size() - 1;
    // Three problems give the first in full, then "(and 2 more lines the game cannot use)".
    if (more > 0) {
      line += " (and " + std::to_string(more) + " more line" + (more > 1 ? "s" : "") +
              " the game cannot use)";
    }
    line += "; the defaults stand for what is wrong, and the game leaves the file as it is";
    report_(line);
  }
  // Reached with problems too: the good lines of a faulty file still count for this run, though
  // nothing will be saved.
  on_disk_ = read.Settings;
  return read.Settings;
}

TSettings TSettingsFile::Reset() {
  const TSettings defaults = DefaultSettings(names_);
  // Lets Keep save again after a faulty file; if the write below fails, CannotKeep sets it back.
  left_alone_ = false;
  if (!path_) {
    on_disk_ = defaults;
    CannotKeep("this system gives no place for them");
    return defaults;
  }
  if (Write(defaults)) on_disk_ = defaults;
  return defaults;
}

void TSettingsFile::Keep(const TSettings& settings) {
  if (left_alone_ || (on_disk_ && *on_disk_ == settings)) return;
  if (!path_) {
    CannotKeep("this system gives no place for them");
    return;
  }
  // Only a finished write moves on_disk_, so it never claims more than was saved.
  if (Write(settings)) on_disk_ = settings;
}

// Needs path_ to hold a value, which both callers check first. On failure it has already reported
// why.
bool TSettingsFile::Write(const TSettings& settings) {
  const std::filesystem::path& path = *path_;
  std::error_code error;
  // A bare file name has no parent, and there is no folder to make.
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
      CannotKeep("cannot make the folder " + Quoted(path.parent_path()) + ": " + error.message());
      return false;
    }
  }
  const std::filesystem::path temporary = TemporaryBeside(path);
  const std::string text = SettingsText(settings, names_);
  errno = 0;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a full disk shows up here, while the old file is still in
    // place.
    if (out) out.close();
    if (!out) {
      // Saved first, because removing the temporary file may change errno.
      const int failure = errno;
      std::filesystem::remove(temporary, error);
      CannotKeep("cannot write " + Quoted(temporary) + ": " + SystemMessage(failure));
      return false;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    // A separate code, so that the clean-up does not overwrite the rename's error before it is
    // reported.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    CannotKeep("cannot replace " + Quoted(path) + ": " + error.message());
    return false;
  }
  return true;
}

void TSettingsFile::CannotKeep(const std::string& why) {
  left_alone_ = true;  // said once; the game plays on with what it has
  report_("the settings will not be kept: " + why);
}

}  // namespace stickpuff::settings
