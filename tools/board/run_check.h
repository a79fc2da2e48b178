#pragma once
// Checking one run file on the levels at hand: what a verification worker
// does for each run the board is sent, and the verdict --verify prints.

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "level_shelf.h"
#include "replay/run_verdict.h"

namespace stickpuff::board {

// This build cannot replay a run to its finish; what() says why. The worker
// answers so, and the board turns runs away with 503 rather than guess.
class ECheckUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads `file` as a recording, finds its level on `levels`, refuses it
// beyond `max_ticks`, and replays it. Throws ECheckUnavailable (see above).
replay::TRunVerdict CheckRun(std::string_view file, const TLevelShelf& levels, uint64_t max_ticks);

}  // namespace stickpuff::board
