#include <ini.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>

#include "settings/binding_text.h"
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

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::optional<int32_t> WholeNumber(std::string_view text, int32_t lowest, int32_t highest) {
  int32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  const bool digits_only = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
  if (!digits_only || error != std::errc() || end != text.data() + text.size() || number < lowest ||
      number > highest) {
    return std::nullopt;
  }
  return number;
}

std::optional<bool> YesOrNo(std::string_view text) {
  const std::string lower = Lower(text);
  if (lower == "yes" || lower == "true" || lower == "on" || lower == "1") return true;
  if (lower == "no" || lower == "false" || lower == "off" || lower == "0") return false;
  return std::nullopt;
}

class TReader {
 public:
  TReader(std::string_view text, const IInputNames& names)
      : feed_(text), names_(names), defaults_(DefaultSettings(names)) {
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
  static int Take(void* self, const char* section, const char* name, const char* value) {
    static_cast<TReader*>(self)->Take(section, name, value);
    return 1;  // every problem is noted here, with its line
  }

  void Take(std::string_view section, std::string_view name, std::string_view value) {
    TSettings& settings = result_.Settings;
    if (section == "sound" && name == "volume") {
      Number(value, 0, kMaxVolume, "the volume must be", settings.Volume);
    } else if (section == "sound" && name == "muted") {
      Flag(value, "muted", settings.Muted);
    } else if (section == "view" && name == "scale") {
      if (Lower(value) == "auto") {
        settings.Scale = kAutomaticScale;
      } else {
        Number(value, 1, kMaxScale, "the scale must be auto or", settings.Scale);
      }
    } else if (section == "view" && name == "fullscreen") {
      Flag(value, "fullscreen", settings.Fullscreen);
    } else if ((section == "keys" || section == "pad") && ActionNamed(name)) {
      Binding(section == "keys", *ActionNamed(name), value);
    } else if (section.empty()) {
      Problem("'" + std::string(name) + "' is not in a [section]");
    } else {
      Problem("[" + std::string(section) + "] has no setting named " + Quoted(name));
    }
  }

  // `must` begins the complaint: "the volume must be".
  void Number(std::string_view value, int32_t lowest, int32_t highest, const std::string& must,
              int32_t& target) {
    if (const std::optional<int32_t> number = WholeNumber(value, lowest, highest)) {
      target = *number;
    } else {
      Problem(must + " a whole number from " + std::to_string(lowest) + " to " +
              std::to_string(highest) + ", not " + Quoted(value));
    }
  }

  void Flag(std::string_view value, const std::string& what, bool& target) {
    if (const std::optional<bool> flag = YesOrNo(value)) {
      target = *flag;
    } else {
      Problem(what + " must be yes or no, not " + Quoted(value));
    }
  }

  // A name met again (or a line that goes on, indented, below it) adds to its list.
  void Binding(bool keys, TGameAction action, std::string_view value) {
    const size_t index = IndexOf(action);
    std::array<bool, kGameActionCount>& seen = keys ? keys_seen_ : pad_seen_;
    std::array<bool, kGameActionCount>& bad = keys ? keys_bad_ : pad_bad_;
    if (bad[index]) return;
    TBindings& bindings = result_.Settings.Bindings;
    try {
      if (keys) {
        std::vector<TKeyChord> parsed = ParseKeys(value, names_);
        std::vector<TKeyChord>& list = bindings.Keys[index];
        if (!seen[index]) list.clear();
        list.insert(list.end(), parsed.begin(), parsed.end());
      } else {
        std::vector<TPadControl> parsed = ParsePadControls(value, names_, !IsHeld(action));
        std::vector<TPadControl>& list = bindings.Pad[index];
        if (!seen[index]) list.clear();
        list.insert(list.end(), parsed.begin(), parsed.end());
      }
      seen[index] = true;
    } catch (const EBindingError& error) {
      bad[index] = true;
      if (keys) {
        bindings.Keys[index] = defaults_.Bindings.Keys[index];
      } else {
        bindings.Pad[index] = defaults_.Bindings.Pad[index];
      }
      Problem(std::string(ActionName(action)) + ": " + error.what());
    }
  }

  void Problem(std::string what) { problems_.push_back({feed_.CurrentLine(), std::move(what)}); }

  TLineFeed feed_;
  const IInputNames& names_;
  const TSettings defaults_;
  TReadSettings result_;
  std::vector<TSettingsProblem> problems_;
  std::array<bool, kGameActionCount> keys_seen_{};
  std::array<bool, kGameActionCount> pad_seen_{};
  std::array<bool, kGameActionCount> keys_bad_{};
  std::array<bool, kGameActionCount> pad_bad_{};
};

}  // namespace

TReadSettings ReadSettingsText(std::string_view text, const IInputNames& names) {
  return TReader(text, names).Read();
}

}  // namespace stickpuff::settings
