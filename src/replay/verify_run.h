#pragma once
// A run checked by playing it again: whatever it claims (its level, where it
// finished) is held to what its replay does, so a run that finishes is one the
// game itself would finish with the same keys. The replay tool's --verify and
// the board both check through here, so they agree on every run.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "replay/replay_script.h"
#include "replay/run_verdict.h"
#include "world/level.h"

namespace stickpuff::replay {

// The level at hand that a run's level line names, or none when there is no
// such level. A caller that keeps levels of the same name apart by their
// fingerprint (a board with levels of its own) gives the one whose fingerprint
// is named; another may answer by the name alone, and a level whose
// fingerprint differs from the one named is then refused as edited. It may
// throw for a level file that cannot be read; the run is then refused as
// naming an unknown level.
using TLevelLookup = std::function<std::optional<world::TLevel>(const TLevelTag& named)>;

struct TVerifyOptions {
  // The level to check on, which a run's level line must name; none: the
  // level the run names, else (a script written by hand) the built-in one.
  const world::TLevel* Level = nullptr;
  // The levels at hand, for a run that names one.
  TLevelLookup Lookup;
  // Longer runs are refused before any tick is played, so a check takes a
  // bounded time and memory: a file this long (a few hours of play written a
  // tick a line is far shorter) ...
  uint64_t MaxBytes = 16u << 20;
  // ... and a run of more ticks than this (four hours at 16 ms a tick).
  uint64_t MaxTicks = 900'000;
};

// What a check found beyond the verdict, for a report.
struct TRunFacts {
  uint64_t Ticks = 0;     // every tick the run plays
  uint64_t Restarts = 0;  // the restarts before the finishing try (all, when none finishes)
  // The run's tick after which the finishing try started (0: the run's first try).
  uint64_t TryStart = 0;
  std::optional<uint64_t> StatedFinish;  // what the run's finish line says
};

// Checks the run `text`. Never throws for a bad run: the verdict says why.
TRunVerdict VerifyRun(std::string_view text, const TVerifyOptions& options,
                      TRunFacts* facts = nullptr);

}  // namespace stickpuff::replay
