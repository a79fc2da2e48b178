#include "platform/error_box.h"

#include <cstdio>
#include <string_view>

namespace stickpuff::platform {

void ShowErrorBox(const std::string& message, SDL_Window* parent) {
  const char* driver = SDL_GetCurrentVideoDriver();  // null before SDL_Init
  if (driver != nullptr &&
      (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen")) {
    return;
  }
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "stickpuff", message.c_str(), parent) != 0) {
    // The message itself has gone to standard error already.
    std::fprintf(stderr, "stickpuff: cannot show the error box: %s\n", SDL_GetError());
  }
}

}  // namespace stickpuff::platform
