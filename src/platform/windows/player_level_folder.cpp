#include <SDL.h>

#include "platform/level_folders.h"

namespace stickpuff::platform {

// %APPDATA%\stickpuff\levels, beside the settings, as SDL finds the folder.
std::optional<std::filesystem::path> PlayerLevelFolder() {
  char* folder = SDL_GetPrefPath("", "stickpuff");
  if (folder == nullptr) return std::nullopt;
  // SDL gives UTF-8; the path is made from it as such.
  std::filesystem::path path =
      std::filesystem::path(reinterpret_cast<const char8_t*>(folder)) / "levels";
  SDL_free(folder);
  return path;
}

}  // namespace stickpuff::platform
