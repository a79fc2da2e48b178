#pragma once
// The run a player plays in the web page, kept in memory as it goes, so that it
// can be saved at any moment, and a run opened there, played as --play plays
// one. A run is what --record writes from the start of one level: a new level
// begins a new run, Backspace is a restart line within it. A run opened plays
// from the level's start and is recorded as it plays, then the player goes on
// in the same run, as `stickpuff --play A --record B` makes B.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/dx_input.h"
#include "replay/game_run.h"
#include "replay/replay_script.h"
#include "world/level.h"

namespace stickpuff::app {
class TForm1;
}

namespace stickpuff::replay {

class TKeptRun {
 public:
  // `live_keyboard` and `live_joystick` must outlive the run.
  TKeptRun(engine::IKeyboardSource& live_keyboard, engine::IJoystickSource& live_joystick)
      : run_(live_keyboard, live_joystick) {}
  TKeptRun(const TKeptRun&) = delete;
  TKeptRun& operator=(const TKeptRun&) = delete;

  // The run, whose sources the form is built with.
  TGameRun& Run() { return run_; }
  engine::IKeyboardSource& Keyboard() { return run_.Keyboard(); }
  engine::IJoystickSource& Joystick() { return run_.Joystick(); }

  // Begins a run on `form`'s level; Run() must already follow the form's
  // ticks (TGameRun::Attach). Call once, before the form's first tick.
  void Follow(app::TForm1& form);

  // Starts `level` from its beginning, as Backspace starts a level again, and
  // a new run on it; a recording that was playing stops.
  void PlayLevel(const world::TLevel& level);
  // Starts `level` from its beginning and a new run on it, which `script`
  // drives from the next tick until it ends; then the live devices do.
  void PlayRecording(const world::TLevel& level, std::vector<TScriptEntry> script);

  // Whether an opened recording still drives the game.
  bool Playing() const { return run_.Playing(); }
  // The ticks of the run so far.
  uint64_t Ticks() const { return run_.Ticks(); }
  // The run so far as --record writes it, complete up to the latest tick.
  std::string RecordingText() const;

  // Whether a trace line (as --trace writes it, numbered from the run's first
  // tick) is kept for every tick from now on; off at first, since it grows
  // by some 7 kB a second.
  void KeepTrace(bool keep);
  // The trace lines kept for this run.
  std::string TraceText() const { return trace_.str(); }

 private:
  void Begin(const world::TLevel& level);
  void BeginRecording(const world::TLevel& level);

  TGameRun run_;
  app::TForm1* form_ = nullptr;
  std::ostringstream recording_;
  std::ostringstream trace_;
};

}  // namespace stickpuff::replay
