#pragma once
// Checking a run: reading it, finding the level it names, refusing it past a
// tick cap, and replaying it headless to its finish. The board's workers and
// `stickpuff-replay --verify` give the same verdict because both call this.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "replay/replay_script.h"
#include "replay/run_verdict.h"
#include "world/level.h"

namespace stickpuff::replay {

// The level to check a run on, from the level its recording names (none for
// a script without a level line); null when that level is not at hand.
using TLevelFinder = std::function<const world::TLevel*(const std::optional<TLevelTag>& named)>;

// Checks the run `file` (called `name` in details). Never throws for a bad
// run: every fault is in the verdict. The game's state is left as the
// program started it, so a process may check runs one after another.
TRunVerdict CheckRun(std::string_view file, const std::string& name, const TLevelFinder& find_level,
                     uint64_t max_ticks);

}  // namespace stickpuff::replay
