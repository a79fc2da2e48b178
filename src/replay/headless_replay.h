#pragma once
// A run played again without a window, as every driver that checks or shows a
// run does it (the replay tool, and what checks a run before it is kept or
// ranked): the level and the script as the recording reader gives them in,
// its ticks, its finish and, when asked, its trace out. The game's state is
// the unit's, one game per process: each call starts from the program's
// initial state and afterwards puts back the state it found, so a process
// can play runs one after another, and a game under way can have a run
// checked between two of its ticks (its finish, a ghost to race) and go on
// as if nothing had happened.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ghost.h"
#include "engine/platform_interfaces.h"
#include "replay/replay_game.h"
#include "replay/replay_script.h"
#include "world/level.h"

namespace stickpuff::replay {

struct THeadlessOptions {
  // Renders the heads-up text; null renders none (the ticks are the same).
  // Must outlive the call.
  engine::IFontRasterizer* Font = nullptr;
  // Draws every frame whole (STICKPUFF_FULL_REDRAW); the ticks are the same.
  bool FullRedraw = false;
  // Draws the frames; a run checked only for its ticks need not (the ticks,
  // the trace and the finish are the same).
  bool Draw = true;
  // Keeps the trace line of every tick in the result.
  bool KeepTrace = false;
  // A run raced while playing (see replay/ghost_run.h), drawn as the game
  // draws it; the ticks are the same with it or without.
  std::shared_ptr<const app::TGhost> Ghost;
  // Called after every tick, also one whose handler raised an error, with the
  // game as the tick left it. An exception it throws ends the run and passes on.
  std::function<void(TReplayGame& game)> AfterTick;
  // Called for a tick whose handler raised an error, numbered; the run goes
  // on, as the game's own loop goes on. Without it the error passes on. An
  // error of the frame timer itself (std::logic_error) always passes on.
  std::function<void(uint64_t tick, const std::exception& error)> OnTickError;
};

struct THeadlessRun {
  uint64_t Ticks = 0;  // every tick the script ran
  // The finishing try's count of ticks, as its timer counts them, the first
  // time a try finished; none when no try did.
  std::optional<uint64_t> FinishTick;
  std::vector<std::string> Trace;  // with KeepTrace: a line a tick, without its end of line
};

// Plays `script` on `level` from the level's start, one tick per frame on a
// clock that moves 16 ms a tick, and says what it did.
THeadlessRun ReplayHeadless(const world::TLevel& level, const std::vector<TScriptEntry>& script,
                            const THeadlessOptions& options = {});

}  // namespace stickpuff::replay
