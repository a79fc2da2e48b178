#pragma once
// The run a player plays in the web page, kept in memory as it goes, so that it
// can be saved at any moment, and a run opened there, played as --play plays
// one. A run is what --record writes from the start of one level: a new level
// begins a new run, Backspace is a restart line within it. A run opened plays
// from the level's start and is recorded as it plays, then the player goes on
// in the same run, as `stickpuff --play A --record B` makes B.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/dx_input.h"
#include "replay/replay_script.h"
#include "replay/run_playback.h"
#include "world/level.h"

namespace stickpuff::app {
class TForm1;
}

namespace stickpuff::replay {

class TTickTap;

class TKeptRun {
 public:
  // `live_keyboard` and `live_joystick` must outlive the run.
  TKeptRun(engine::IKeyboardSource& live_keyboard, engine::IJoystickSource& live_joystick)
      : playback_(live_keyboard, live_joystick) {}
  TKeptRun(const TKeptRun&) = delete;
  TKeptRun& operator=(const TKeptRun&) = delete;

  // The sources to build the form with.
  engine::IKeyboardSource& Keyboard() { return playback_.Keyboard(); }
  engine::IJoystickSource& Joystick() { return playback_.Joystick(); }

  // Follows `form`'s ticks through `tap` from now on and begins a run on the
  // form's level. Call once, before the form's first tick; the run must
  // outlive every later tick.
  void Attach(app::TForm1& form, TTickTap& tap);

  // Starts `level` from its beginning, as Backspace starts a level again, and
  // a new run on it; a recording that was playing stops.
  void PlayLevel(const world::TLevel& level);
  // Starts `level` from its beginning and a new run on it, which `script`
  // drives from the next tick until it ends; then the live devices do.
  void PlayRecording(const world::TLevel& level, std::vector<TScriptEntry> script);

  // Whether an opened recording still drives the game.
  bool Playing() const { return playback_.Playing(); }
  // The ticks of the run so far.
  uint64_t Ticks() const { return ticks_; }
  // The run so far as --record writes it, complete up to the latest tick.
  std::string RecordingText() const;

  // Whether a trace line (as --trace writes it, numbered from the run's first
  // tick) is kept for every tick from now on; off at first, since it grows
  // by some 7 kB a second.
  void KeepTrace(bool keep) { keep_trace_ = keep; }
  // The trace lines kept for this run.
  const std::string& TraceText() const { return trace_; }

 private:
  void Begin(const world::TLevel& level);
  void BeginRecording(const world::TLevel& level);
  void AfterTick();

  TRunPlayback playback_;
  app::TForm1* form_ = nullptr;
  TTickTap* tap_ = nullptr;
  std::ostringstream recording_;
  std::unique_ptr<TScriptWriter> recorder_;
  uint64_t ticks_ = 0;
  bool keep_trace_ = false;
  std::string trace_;
};

}  // namespace stickpuff::replay
