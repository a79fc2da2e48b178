#include <SDL.h>

#include "platform/settings_place.h"

namespace stickpuff::platform {

// %APPDATA%\stickpuff\, the roaming folder a Windows user's programs keep
// their settings in, as SDL finds it (it makes the folder if need be).
std::optional<std::filesystem::path> SettingsPlace() {
  char* folder = SDL_GetPrefPath("", "stickpuff");
  if (folder == nullptr) return std::nullopt;
  // SDL gives UTF-8; the path is made from it as such.
  std::filesystem::path path =
      std::filesystem::path(reinterpret_cast<const char8_t*>(folder)) / kSettingsFileName;
  SDL_free(folder);
  return path;
}

}  // namespace stickpuff::platform
