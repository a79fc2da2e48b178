#pragma once
// Listens to the main window's frame timer without changing what a tick does:
// listeners hear just before and just after every tick, which is numbered, and
// the waves each tick started are noted. One tap serves a form (it takes the
// timer's handler): the run plays, records and traces through it (--play,
// --record, --trace), the replay tool counts and traces its frames.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/listeners.h"

namespace stickpuff::app {
class TForm1;
}

namespace stickpuff::replay {

class TTickTap {
 public:
  // Wraps the OnTimer handler that `form` has now and takes its wave list's
  // OnStart. The tap must outlive every later tick of the form.
  explicit TTickTap(app::TForm1& form);
  TTickTap(const TTickTap&) = delete;
  TTickTap& operator=(const TTickTap&) = delete;

  // Before the tick samples its input; gets the tick's number, counting from 1.
  app::TListeners<uint64_t> BeforeTick;
  // After the tick, also when it raised an error (which then passes on).
  app::TListeners<uint64_t> AfterTick;

  uint64_t Ticks() const { return ticks_; }
  // The names of the waves started by the last tick, in the order started.
  const std::vector<std::string>& SoundsOfTick() const { return sounds_; }

 private:
  void Tick(uint32_t lag_count);

  std::function<void(uint32_t)> tick_;
  std::vector<std::string> sounds_;
  uint64_t ticks_ = 0;
};

}  // namespace stickpuff::replay
