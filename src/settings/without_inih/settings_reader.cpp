// The settings reader of a build made without inih (cmake/SettingsLibrary.cmake
// takes this file when a cross build's library prefix has none): it reads
// nothing, and the settings file says so instead of being used.

#include "settings/settings_text.h"

namespace stickpuff::settings {

bool ReadsSettings() {
  return false;
}

TReadSettings ReadSettingsText(std::string_view, const IInputNames&, const TSettings& defaults) {
  return {defaults, {{1, "this build of the game cannot read settings files"}}};
}

}  // namespace stickpuff::settings
