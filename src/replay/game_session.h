#pragma once
// The game's own recording, playback and trace (--record, --play, --trace):
// what a player hands over when something odd happens, and what the replay
// tool reads back. Every tick's inputs are recorded as the input script that
// stickpuff-replay plays, and every tick is traced with the very line the tool
// prints, so a recording replayed headless gives the window's trace again.
//
// Headless: the live keyboard and joystick come in as the input component's
// sources, and the session hands the form sources of its own that play the
// recording first.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/dx_input.h"
#include "replay/replay_script.h"
#include "replay/run_playback.h"
#include "replay/tick_tap.h"
#include "world/level.h"

namespace stickpuff::app {
class TForm1;
}

namespace stickpuff::replay {

struct TSessionFiles {
  std::optional<std::filesystem::path> Record;  // write the inputs of every tick here
  std::optional<std::filesystem::path> Play;    // play this recording before live input
  std::optional<std::filesystem::path> Trace;   // write a trace line for every tick here
};

// A file that cannot be used: not readable, not creatable, a recording line
// that cannot be read, or one file named for two purposes. Raised before any
// tick, so the game can refuse to start.
class ESessionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TGameSession {
 public:
  // Reads the whole recording to play, refusing one made on another level
  // than `level`, and creates the files to write (the recording with its
  // header lines, which name `level`). `live_keyboard` and `live_joystick`
  // must outlive the session. Throws ESessionError.
  TGameSession(const TSessionFiles& files, const world::TLevel& level,
               engine::IKeyboardSource& live_keyboard, engine::IJoystickSource& live_joystick);
  ~TGameSession();
  TGameSession(const TGameSession&) = delete;
  TGameSession& operator=(const TGameSession&) = delete;

  // The sources to build the form with: the recording's inputs while it
  // lasts (the live devices read as nothing), the live devices after it.
  engine::IKeyboardSource& Keyboard() { return playback_.Keyboard(); }
  engine::IJoystickSource& Joystick() { return playback_.Joystick(); }

  // Follows `form`'s ticks from now on. Call once, before the form is shown;
  // the session must outlive every later tick. Does nothing without files.
  void Attach(app::TForm1& form);

  // Whether the recording still drives the game (false once it has ended or
  // when there is none).
  bool Playing() const { return playback_.Playing(); }

  // Completes the recording (its last run) and the trace. Throws
  // std::runtime_error when a file could not be written, now or earlier.
  void Finish();

 private:
  void BeforeTick();
  void Restarted();
  void AfterTick(uint64_t tick);
  void WriteTraceLine(uint64_t tick);

  TRunPlayback playback_;
  bool plays_ = false;  // a recording was given to play

  std::ofstream record_file_;
  std::unique_ptr<TScriptWriter> recorder_;
  std::ofstream trace_file_;
  std::string trace_name_;
  std::string trace_line_;
  std::string write_error_;  // the first write that failed; nothing more goes to that file

  app::TForm1* form_ = nullptr;
  std::unique_ptr<TTickTap> tap_;
};

}  // namespace stickpuff::replay
