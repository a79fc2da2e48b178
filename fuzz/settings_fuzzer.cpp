// ReadSettingsText on any bytes: it never fails, every problem it notes names
// a line of the text, and the settings it reads, written by SettingsText and
// read again, are the same settings, with nothing wrong.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/sdl_input_names.h"
#include "settings/settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace stickpuff::settings;
  static const stickpuff::platform::TSDLInputNames names;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TReadSettings read = ReadSettingsText(text, names);
  int lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  for (const TSettingsProblem& problem : read.Problems) {
    if (problem.Line < 1 || problem.Line > lines || problem.What.empty()) std::abort();
  }
  const TReadSettings again = ReadSettingsText(SettingsText(read.Settings, names), names);
  if (!again.Problems.empty() || !(again.Settings == read.Settings)) std::abort();
  return 0;
}
