#pragma once
// One setting as a player gives it, by section, name and value: a line of
// the settings file, or a field of the web page's settings panel.

#include <optional>
#include <string>
#include <string_view>

#include "settings/input_names.h"
#include "settings/settings.h"

namespace stickpuff::settings {

// Sets it in `settings`, or returns what is wrong with it in a few words;
// then `settings` has the default for it from `defaults`. With `adds`, a list
// of keys or pad controls adds to the list it has (a name met again, or a
// line that goes on below it) instead of replacing it.
std::optional<std::string> ApplySetting(TSettings& settings, const TSettings& defaults,
                                        std::string_view section, std::string_view name,
                                        std::string_view value, const IInputNames& names,
                                        bool adds = false);

// The setting's value as ApplySetting takes it back ("70", "yes", "auto",
// "@Z, Space"), or nothing for a setting there is not.
std::optional<std::string> SettingValue(const TSettings& settings, std::string_view section,
                                        std::string_view name, const IInputNames& names);

}  // namespace stickpuff::settings
