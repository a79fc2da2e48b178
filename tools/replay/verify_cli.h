#pragma once
// stickpuff-replay --verify: checks a run by playing it again and reports
// whether it finishes, at which tick, or why it is refused.

#include <iosfwd>

#include "replay_cli.h"

namespace stickpuff::replay {

// Checks the run options.Verify names (on options.Level when given) and
// prints the report, or with options.Json one JSON object, to `out`. Returns
// ExitOk only for a run that finishes, ExitDoesNotFinish, ExitRefused, or
// ExitBadInput when the run or the level cannot be read.
int RunVerify(const TReplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace stickpuff::replay
