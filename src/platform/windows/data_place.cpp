#include <SDL.h>

#include "platform/data_place.h"

namespace stickpuff::platform {

// %APPDATA%\stickpuff\, the roaming folder the settings are kept in too, as
// SDL finds it (it makes the folder if need be): a player's bests follow them
// from one Windows machine to another as their settings do.
std::optional<std::filesystem::path> DataPlace() {
  char* folder = SDL_GetPrefPath("", "stickpuff");
  if (folder == nullptr) return std::nullopt;
  // SDL gives UTF-8; the path is made from it as such.
  std::filesystem::path path(reinterpret_cast<const char8_t*>(folder));
  SDL_free(folder);
  return path;
}

}  // namespace stickpuff::platform
