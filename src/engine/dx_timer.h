#pragma once
// The frame timer. It is no thread: the application loop calls Check() on every
// pass that finds no window message, and Check() raises OnTimer when a tick is due.

#include <cstdint>
#include <functional>

#include "engine/platform_interfaces.h"

namespace stickpuff::engine {

class TDXTimer {
 public:
  explicit TDXTimer(IClock& clock) : clock_(clock) {}

  // Least spacing of two ticks, in milliseconds.
  uint32_t Interval = 0;
  // When true the timer ticks only while the application is the active one.
  bool ActiveOnly = true;
  // Raised with LagCount: the time since the previous tick divided by Interval, at least 1.
  std::function<void(uint32_t LagCount)> OnTimer;

  bool Enabled() const { return enabled_; }
  // Starting sets the time of the last tick and the measuring window's start to now.
  void SetEnabled(bool enabled);

  // The application became active or stopped being active. Resuming restarts
  // the spacing and the measuring window from now and keeps the ticks counted.
  void SetApplicationActive(bool active);

  // Whether the loop should be making checks at all.
  bool Running() const { return enabled_ && (!ActiveOnly || active_); }

  // One check of the loop: raises OnTimer when Interval has passed since the last tick.
  void Check();

  // Milliseconds until the next check can tick (0 when it can now). The loop
  // may sleep this long instead of spinning; the tick rule itself is unchanged.
  uint32_t MillisecondsUntilDue();

  // Ticks per second over the last window of at least 1000 ms; 0 until one has ended.
  uint32_t TickRate() const { return tick_rate_; }
  uint32_t LagCount() const { return lag_count_; }

 private:
  void Restart();

  IClock& clock_;
  bool enabled_ = false;
  bool active_ = true;
  uint32_t last_tick_ = 0;
  uint32_t window_start_ = 0;
  uint32_t ticks_counted_ = 0;
  uint32_t tick_rate_ = 0;
  uint32_t lag_count_ = 0;
};

// (ticks × 1000) / elapsed, to the nearest whole number with ties to even.
uint32_t MeasureTickRate(uint32_t ticks, uint32_t elapsed_ms);

}  // namespace stickpuff::engine
