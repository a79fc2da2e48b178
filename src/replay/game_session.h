#pragma once
// The game's own recording, playback and trace (--record, --play, --trace):
// what a player hands over when something odd happens, and what the replay
// tool reads back. Every tick's inputs are recorded as the input script that
// stickpuff-replay plays, and every tick is traced with the very line the tool
// prints, so a recording replayed headless gives the window's trace again.
//
// The session opens the files; the run (replay::TGameRun), which the
// page's kept run shares, plays, records and traces.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/dx_input.h"
#include "replay/game_run.h"
#include "world/level.h"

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

  // The run, which plays the recording, records and traces into the files;
  // the form is built with its sources and attached to it before its first tick.
  TGameRun& Run() { return run_; }
  engine::IKeyboardSource& Keyboard() { return run_.Keyboard(); }
  engine::IJoystickSource& Joystick() { return run_.Joystick(); }

  // Whether the recording still drives the game (false once it has ended or
  // when there is none).
  bool Playing() const { return run_.Playing(); }

  // Completes the recording (its last run) and the trace. Throws
  // std::runtime_error when a file could not be written, now or earlier.
  void Finish();

 private:
  std::ofstream record_file_;
  std::ofstream trace_file_;
  TGameRun run_;
  bool finished_ = false;
};

}  // namespace stickpuff::replay
