#include "app/try_timer.h"

#include <cstdio>

namespace stickpuff::app {

void TTryTimer::Start() {
  *this = TTryTimer();
}

void TTryTimer::Ticked(bool at_finish, bool below_view) {
  if (Finished()) return;
  ++ticks_;
  if (at_finish) {
    finish_tick_ = ticks_;
    below_view_ticks_ = 0;
    return;
  }
  if (!below_view) {
    below_view_ticks_ = 0;
  } else if (below_view_ticks_ < kFallRestartTicks) {
    ++below_view_ticks_;
  }
}

std::string TimeText(uint64_t ticks) {
  const uint64_t milliseconds = ticks * kMillisecondsPerTick;
  const unsigned long long minutes = milliseconds / 60000;
  const unsigned seconds = static_cast<unsigned>(milliseconds / 1000 % 60);
  const unsigned hundredths = static_cast<unsigned>(milliseconds % 1000 / 10);
  char text[40];
  std::snprintf(text, sizeof text, "%llu:%02u.%02u", minutes, seconds, hundredths);
  return text;
}

}  // namespace stickpuff::app
