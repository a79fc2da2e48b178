/*
 * Turns clock readings into ticks with a lag count and measures how many come per second. The
 * spacing and the measuring window share one clock but have their own start times.
 */
#include "engine/dx_timer.h"

#include <algorithm>

namespace stickpuff::engine {

uint32_t MeasureTickRate(uint32_t ticks, uint32_t elapsed_ms) {
  if (elapsed_ms == 0) return 0;
  const uint64_t scaled = uint64_t{ticks} * 1000;
  uint64_t quotient = scaled / elapsed_ms;
  // Compares twice the remainder to find halves without fractions: 125 ticks in 2000 ms is 62.5
  // and gives 62, while 127 is 63.5 and gives 64.
  const uint64_t twice_rest = (scaled % elapsed_ms) * 2;
  if (twice_rest > elapsed_ms || (twice_rest == elapsed_ms && (quotient & 1) != 0)) ++quotient;
  return static_cast<uint32_t>(std::min<uint64_t>(quotient, UINT32_MAX));
}

void TDXTimer::Restart() {
  last_tick_ = clock_.Milliseconds();
  window_start_ = last_tick_;
}

void TDXTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled_) Restart();
}

void TDXTimer::SetApplicationActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  if (active_ && enabled_) Restart();
}

void TDXTimer::Check() {
  if (!Running()) return;
  const uint32_t now = clock_.Milliseconds();
  const uint32_t since_last = now - last_tick_;  // unsigned: survives the clock's wrap
  if (since_last < Interval) return;
  lag_count_ = Interval == 0 ? 1 : std::max<uint32_t>(since_last / Interval, 1);
  // The next tick is spaced from now, so lateness is not carried over: with Interval 16, a tick
  // after 40 ms reports a lag of 2 and drops the other 8 ms.
  last_tick_ = now;
  ++ticks_counted_;
  const uint32_t window = now - window_start_;
  if (window >= 1000) {
    tick_rate_ = MeasureTickRate(ticks_counted_, window);
    ticks_counted_ = 0;
    window_start_ = now;
  }
  if (OnTimer) OnTimer(lag_count_);
}

uint32_t TDXTimer::MillisecondsUntilDue() {
  if (!Running()) return UINT32_MAX;
  const uint32_t since_last = clock_.Milliseconds() - last_tick_;
  return since_last >= Interval ? 0 : Interval - since_last;
}

}  // namespace stickpuff::engine
