#pragma once
// The run being played, the same for every front end: the desktop game
// records it to a file and traces it to another (--record, --trace), the web
// page keeps both in memory; either plays a recording before the player takes
// over (--play, "Open run"). A run is what a recording holds from the start
// of one level: Backspace is a restart line within it, a new level begins a
// new run.
//
// The run stands between the live devices and the form: the form reads its
// Keyboard() and Joystick(), which are the recording's while one plays.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/listeners.h"
#include "engine/dx_input.h"
#include "replay/replay_script.h"
#include "replay/run_playback.h"
#include "replay/tick_tap.h"
#include "world/level.h"

namespace stickpuff::app {
class TForm1;
}

namespace stickpuff::replay {

class TGameRun {
 public:
  // `live_keyboard` and `live_joystick` must outlive the run.
  TGameRun(engine::IKeyboardSource& live_keyboard, engine::IJoystickSource& live_joystick)
      : playback_(live_keyboard, live_joystick) {}
  TGameRun(const TGameRun&) = delete;
  TGameRun& operator=(const TGameRun&) = delete;

  // The sources to build the form with.
  engine::IKeyboardSource& Keyboard() { return playback_.Keyboard(); }
  engine::IJoystickSource& Joystick() { return playback_.Joystick(); }

  // Follows `form`'s ticks through `tap`, and its restarts, from now on. Call
  // once, before the form's first tick; the form and the tap must outlive the
  // run's ticks (the run stops listening when it goes).
  void Attach(app::TForm1& form, TTickTap& tap);

  // Begins a new run on `level`: its ticks count from 1 again, and it is
  // recorded to `recording` (none when null, which must otherwise outlive
  // the run or the next Begin) from the header lines that name `level` on.
  // The run before ends unwritten: end it with Finish first to keep it.
  // Throws std::runtime_error when the header cannot be written.
  void Begin(std::ostream* recording, const std::string& recording_name,
             const world::TLevel& level);
  // Writes the trace line of every tick from now on to `trace` (none when
  // null), flushed line by line, so a trace cut short by a crash still shows
  // the ticks before it. `trace` must outlive the run or the next call.
  void TraceTo(std::ostream* trace, const std::string& trace_name);

  // Plays `script` from the next tick on, in place of whatever was playing;
  // Backspace is the recording's own while it plays.
  void Play(std::vector<TScriptEntry> script);
  // Hands the game to the live devices from the next tick on.
  void StopPlaying();
  // Whether a recording drives the game (false once it has ended, or without one).
  bool Playing() const { return playback_.Playing(); }

  // The ticks of the run so far.
  uint64_t Ticks() const { return ticks_; }
  // The line the recording's run under way would end with now, for a copy of
  // the recording complete up to the latest tick.
  std::string RunUnderWay() const;

  // Completes the recording (its last line). Throws std::runtime_error when
  // the recording or the trace could not be written, now or earlier.
  void Finish();

  // A try that reached the finish, as a recording of its own that plays it
  // from the level's start (a restart lays the level out as the start does)
  // and ends with its finish line: what a personal best keeps, and the
  // shortest proof of the time. Heard once the finishing tick's keys are
  // written; `Played` when a recording drove any of its ticks, so that it is
  // not the player's own.
  struct TFinishedTry {
    uint64_t Ticks = 0;
    const std::string& Recording;
    bool Played = false;
  };
  app::TListeners<const TFinishedTry&> TryFinished;

 private:
  void BeforeTick();
  void AfterTick();
  void Restarted();
  void Finished(uint64_t finish_tick);
  // A new try on `level`, recorded on its own from its first tick.
  void StartTry(const world::TLevel& level);
  void AddToTry();
  void WriteTraceLine();
  // A file that fails is reported once, through the tick's error, and then left alone.
  template <class F>
  void Writing(F&& write);

  TRunPlayback playback_;
  app::TForm1* form_ = nullptr;
  TTickTap* tap_ = nullptr;
  std::unique_ptr<TScriptWriter> recorder_;
  std::ostream* trace_ = nullptr;
  std::string trace_name_;
  std::string trace_line_;
  std::string write_error_;  // the first write that failed; nothing more is written
  uint64_t ticks_ = 0;
  // The finish of the tick under way, written once its keys are; only the
  // run's first is written, the one a check holds it to.
  std::optional<uint64_t> finish_under_way_;
  bool finish_written_ = false;
  // The try under way, recorded on its own; none once it finished.
  std::ostringstream try_text_;
  std::unique_ptr<TScriptWriter> try_recorder_;
  std::optional<uint64_t> try_finish_under_way_;
  bool try_played_ = false;
  std::vector<app::TListeners<uint64_t>::TSubscription> tick_subscriptions_;
  app::TListeners<>::TSubscription restart_subscription_;
  app::TListeners<uint64_t>::TSubscription finish_subscription_;
};

}  // namespace stickpuff::replay
