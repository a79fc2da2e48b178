#include "platform/idle_wait.h"

#include <windows.h>

namespace stickpuff::platform {

void WaitForMessages(SDL_Window* window, uint32_t longest_ms) {
  (void)window;  // its messages come to this thread's queue
  // MWMO_INPUTAVAILABLE: also messages that SDL's last look left in the queue.
  MsgWaitForMultipleObjectsEx(0, nullptr, longest_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace stickpuff::platform
