#pragma once
// The time of a try: the ticks the figure has moved since the level started
// or last started over, up to and including the tick that reached the finish.
// Counted, never measured: the same run takes the same time on every machine.
// It also tells when a figure that fell out of the view has been gone long
// enough for the try to start over.

#include <cstdint>
#include <optional>
#include <string>

namespace stickpuff::app {

// The game's pace, one tick each 16 ms, for showing a count of ticks as a time.
inline constexpr uint64_t kMillisecondsPerTick = 16;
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

// `ticks` as minutes:seconds.hundredths at 16 ms a tick, hundredths cut (not
// rounded) so that a time never shows more than was taken: 3751 ticks are
// 60016 ms, "1:00.01".
std::string TimeText(uint64_t ticks);

}  // namespace stickpuff::app
