/*
 * Advances a try tick by tick: the finishing tick is counted before it is recorded, and a return
 * into view clears the fall count.
 */
#include "app/try_timer.h"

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

}  // namespace stickpuff::app
