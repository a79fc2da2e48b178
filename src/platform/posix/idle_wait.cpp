#include "platform/idle_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>

namespace stickpuff::platform {
namespace {

// Where the window system cannot be waited on: as often as the game used to look.
constexpr uint32_t kShortSleepMs = 10;

}  // namespace

void WaitForMessages(SDL_Window* window, uint32_t longest_ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    // SDL_PollEvent has just read everything the X server sent: anything new
    // makes the connection readable. A signal (SIGTERM) ends the wait too.
    pollfd connection{ConnectionNumber(info.info.x11.display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(longest_ms));
    return;
  }
#endif
  (void)window;
  SDL_Delay(std::min(longest_ms, kShortSleepMs));
}

}  // namespace stickpuff::platform
