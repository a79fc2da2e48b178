// Debian builds inih to hand each line's number to the handler, and the
// Windows build's inih is built the same way (scripts/windows/build-libs.sh):
// the handler below takes the number, so that it is called as it is declared.
#define INI_HANDLER_LINENO 1
#include <ini.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "settings/setting_value.h"
#include "settings/settings_text.h"

namespace stickpuff::settings {
namespace {

// inih asks for lines through this: it feeds the text line by line and keeps
// count of where each line inih sees begins in the file. A line too long for
// inih's buffer is noted and handed on as a comment, so that no piece of it
// is ever read as a setting of its own.
class TLineFeed {
 public:
  explicit TLineFeed(std::string_view text) : text_(text) {}

  static char* Read(char* buffer, int size, void* self) {
    return static_cast<TLineFeed*>(self)->Next(buffer, static_cast<size_t>(size));
  }

  // The file's line that inih's line `ini_line` (counting from 1) came from.
  int FileLine(int ini_line) const {
    return ini_line >= 1 && static_cast<size_t>(ini_line) <= line_starts_.size()
               ? line_starts_[static_cast<size_t>(ini_line) - 1]
               : 0;
  }
  // The file's line inih is handling now.
  int CurrentLine() const { return line_starts_.empty() ? 0 : line_starts_.back(); }

  std::vector<TSettingsProblem> Problems;

 private:
  char* Next(char* buffer, size_t size) {
    if (position_ >= text_.size() || size < 3) return nullptr;
    ++file_line_;
    line_starts_.push_back(file_line_);
    size_t end = text_.find('\n', position_);
    end = end == std::string_view::npos ? text_.size() : end + 1;
    std::string_view line = text_.substr(position_, end - position_);
    position_ = end;
    std::string_view content = line;
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) {
      content.remove_suffix(1);
    }
    if (content.size() > kMaxSettingsLine || line.size() + 1 > size) {
      Problems.push_back({file_line_, "the line is longer than " +
                                          std::to_string(kMaxSettingsLine) + " characters"});
      line = ";\n";
    }
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\0';
    return buffer;
  }

  std::string_view text_;
  size_t position_ = 0;
  int file_line_ = 0;
  std::vector<int> line_starts_;  // inih's line n is the file's line line_starts_[n - 1]
};

class TReader {
 public:
  TReader(std::string_view text, const IInputNames& names, const TSettings& defaults)
      : feed_(text), names_(names), defaults_(defaults) {
    result_.Settings = defaults_;
  }

  TReadSettings Read() {
    const int first_bad_line = ini_parse_stream(&TLineFeed::Read, &feed_, &TReader::Take, this);
    if (first_bad_line > 0) {
      // inih tells only the first line it could not read at all.
      problems_.push_back({feed_.FileLine(first_bad_line),
                           "not a setting ('name = value'), a [section] or a comment"});
    }
    problems_.insert(problems_.end(), feed_.Problems.begin(), feed_.Problems.end());
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const auto& a, const auto& b) { return a.Line < b.Line; });
    result_.Problems = std::move(problems_);
    return std::move(result_);
  }

 private:
  static int Take(void* self, const char* section, const char* name, const char* value,
                  int /*inih's line, which CurrentLine maps to the file's*/) {
    static_cast<TReader*>(self)->Take(section, name, value);
    return 1;  // every problem is noted here, with its line
  }

  // A list met again (or a line that goes on, indented, below it) adds to
  // what it has; after a mistake it keeps its default.
  void Take(std::string_view section, std::string_view name, std::string_view value) {
    const std::optional<TGameAction> action = ActionNamed(name);
    const bool list = (section == "keys" || section == "pad") && action.has_value();
    const size_t index = list ? IndexOf(*action) + (section == "pad" ? kGameActionCount : 0) : 0;
    if (list && bad_[index]) return;
    const bool adds = list && seen_[index];
    if (std::optional<std::string> problem =
            ApplySetting(result_.Settings, defaults_, section, name, value, names_, adds)) {
      Problem(std::move(*problem));
      if (list) bad_[index] = true;
    }
    if (list) seen_[index] = true;
  }

  void Problem(std::string what) { problems_.push_back({feed_.CurrentLine(), std::move(what)}); }

  TLineFeed feed_;
  const IInputNames& names_;
  const TSettings& defaults_;
  TReadSettings result_;
  std::vector<TSettingsProblem> problems_;
  // Per list: the keys' of each action, then the pad's.
  std::array<bool, 2 * kGameActionCount> seen_{};
  std::array<bool, 2 * kGameActionCount> bad_{};
};

}  // namespace

TReadSettings ReadSettingsText(std::string_view text, const IInputNames& names,
                               const TSettings& defaults) {
  return TReader(text, names, defaults).Read();
}

}  // namespace stickpuff::settings
