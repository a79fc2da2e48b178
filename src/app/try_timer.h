#pragma once
// The time of a try: the ticks the figure has moved since the level started
// or last started over, up to and including the tick that reached the finish.
// Counted, never measured: the same run takes the same time on every machine.
// It also tells when a figure that fell out of the view has been gone long
// enough for the try to start over.

#include <cstdint>
#include <optional>

namespace stickpuff::app {

// Ticks the figure stays wholly below the view before the try starts over:
// long enough to see it go, short enough that nobody waits.
inline constexpr uint32_t kFallRestartTicks = 30;

class TTryTimer {
 public:
  // A try begins: no ticks yet, no finish, no fall.
  void Start();
  // The figure moved one tick; `at_finish` whether it overlaps the finish
  // after the move, `below_view` whether it is wholly below the view. Does
  // nothing once the try has finished.
  void Ticked(bool at_finish, bool below_view);

  // Ticks moved in this try so far (the try's time once it finished).
  uint64_t Ticks() const { return ticks_; }
  bool Finished() const { return finish_tick_.has_value(); }
  // The try's time in ticks, once it reached the finish.
  std::optional<uint64_t> FinishTick() const { return finish_tick_; }
  // The figure has been below the view for kFallRestartTicks ticks.
  bool FallRestartDue() const { return below_view_ticks_ >= kFallRestartTicks; }

 private:
  uint64_t ticks_ = 0;
  std::optional<uint64_t> finish_tick_;
  uint32_t below_view_ticks_ = 0;
};

}  // namespace stickpuff::app
