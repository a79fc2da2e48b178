#pragma once
// The settings file's text: a small INI file a player can read and edit,
// read with inih. Reading never fails: what the text gets wrong is noted,
// line by line, and the default stands for it.

#include <string>
#include <string_view>
#include <vector>

#include "settings/input_names.h"
#include "settings/settings.h"

namespace stickpuff::settings {

// The longest line the reader takes, without its line end.
inline constexpr size_t kMaxSettingsLine = 196;

struct TSettingsProblem {
  int Line = 0;  // counting from 1
  std::string What;

  bool operator==(const TSettingsProblem&) const = default;
};

struct TReadSettings {
  TSettings Settings;
  // In the order of their lines.
  std::vector<TSettingsProblem> Problems;
};

// `defaults` (DefaultSettings(names), made once by a caller that reads more
// than one text) stand for what the text does not say or gets wrong.
TReadSettings ReadSettingsText(std::string_view text, const IInputNames& names,
                               const TSettings& defaults);
inline TReadSettings ReadSettingsText(std::string_view text, const IInputNames& names) {
  return ReadSettingsText(text, names, DefaultSettings(names));
}

// The [keys] and [pad] sections alone, without comments: --list-keys.
std::string BindingsText(const TBindings& bindings, const IInputNames& names);

// The whole file for `settings`, with comments that say what each setting does.
std::string SettingsText(const TSettings& settings, const IInputNames& names);

}  // namespace stickpuff::settings
