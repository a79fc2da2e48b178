#pragma once
// A check's verdict as one line of JSON: what `stickpuff-replay --verify
// --json` prints and what the board's workers answer the server with, written
// here once so that a script reading either reads the same object.

#include <string>

#include "replay/run_verdict.h"
#include "replay/verify_run.h"

namespace stickpuff::replay {

// The object, without an end of line. Text from the run that is not UTF-8 (a
// detail quoting a garbled line) is written with replacement characters.
std::string VerdictJson(const TRunVerdict& verdict, const TRunFacts& facts);

}  // namespace stickpuff::replay
