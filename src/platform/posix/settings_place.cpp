#include <cstdlib>
#include <string>

#include "platform/settings_place.h"

namespace stickpuff::platform {

// The XDG base directories: $XDG_CONFIG_HOME when it is set to an absolute
// path (a relative one is to be ignored), else ~/.config.
std::optional<std::filesystem::path> SettingsPlace() {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path folder;
  if (config_home != nullptr && std::filesystem::path(config_home).is_absolute()) {
    folder = config_home;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || !std::filesystem::path(home).is_absolute()) return std::nullopt;
    folder = std::filesystem::path(home) / ".config";
  }
  return folder / "stickpuff" / kSettingsFileName;
}

}  // namespace stickpuff::platform
