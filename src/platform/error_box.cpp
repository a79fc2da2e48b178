#include "platform/error_box.h"

#include <string_view>

namespace stickpuff::platform {

void ShowErrorBox(const std::string& message, SDL_Window* parent) {
  const char* driver = SDL_GetCurrentVideoDriver();  // null before SDL_Init
  if (driver != nullptr &&
      (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen")) {
    return;
  }
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "stickpuff", message.c_str(), parent);
}

}  // namespace stickpuff::platform
