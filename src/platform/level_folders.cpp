#include "platform/level_folders.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace stickpuff::platform {

std::vector<std::filesystem::path> ShippedLevelFolders() {
  std::vector<std::filesystem::path> folders;
  // SDL_GetBasePath needs no SDL_Init, so the command line can use it before
  // anything opens.
  char* base = SDL_GetBasePath();
  if (base == nullptr) return folders;
  const std::filesystem::path program_folder =
      std::filesystem::path(std::u8string(base, base + std::strlen(base)));
  SDL_free(base);
  folders.push_back(program_folder / "levels");
  folders.push_back(program_folder.parent_path().parent_path() / "share" / "games" / "stickpuff" /
                    "levels");
  return folders;
}

}  // namespace stickpuff::platform
