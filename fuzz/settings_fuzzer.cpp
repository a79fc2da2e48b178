// ReadSettingsText on any bytes: it never fails, every problem it notes names
// a line of the text in printable UTF-8 (whatever bytes the text has), and the
// settings it reads, written by SettingsText and read again, are the same
// settings, with nothing wrong.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/sdl_input_names.h"
#include "settings/settings_text.h"
#include "settings/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace stickpuff::settings;
  static const stickpuff::platform::TSDLInputNames names;
  // Made once: the game makes them once for each file it reads.
  static const TSettings defaults = DefaultSettings(names);
  // What each text the game wrote read back as. Most inputs differ from one
  // already tried in a line or two whose mistake leaves the default, so they
  // write a text already read; reading it again (a whole file) would find
  // the same, and took most of the time spent on each input.
  static std::unordered_map<std::string, TSettings> read_back;

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TReadSettings read = ReadSettingsText(text, names, defaults);
  int lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  for (const TSettingsProblem& problem : read.Problems) {
    if (problem.Line < 1 || problem.Line > lines || problem.What.empty() ||
        !IsPrintableUtf8(problem.What)) {
      std::abort();
    }
  }
  std::string written = SettingsText(read.Settings, names);
  auto known = read_back.find(written);
  if (known == read_back.end()) {
    TReadSettings again = ReadSettingsText(written, names, defaults);
    if (!again.Problems.empty()) std::abort();
    if (read_back.size() >= 4096) read_back.clear();  // a few MiB at most
    known = read_back.emplace(std::move(written), std::move(again.Settings)).first;
  }
  if (!(known->second == read.Settings)) std::abort();
  return 0;
}
