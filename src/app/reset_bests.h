#pragma once
// `stickpuff --reset-bests`: the personal bests cleared once the player has
// said so, asked on the terminal or with --yes on the command line. A best
// is the proof of a run the player may not manage again, so nothing is
// cleared on an answer the game did not get from them.

#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "replay/personal_bests.h"

namespace stickpuff::app {

struct TResetBestsDialogue {
  std::istream& Answers;    // the player's answer, one line (standard input)
  std::ostream& Questions;  // where the question is put (standard error)
  std::ostream& Out;        // what was done (standard output)
  bool CanAsk = false;      // Answers is a terminal, where the player answers
  bool Confirmed = false;   // --yes: clear without asking
  // Gets a line saying why nothing was done, for the driver to show.
  std::function<void(const std::string& line)> Refuse;
};

// Clears `bests`, kept in `where` (as messages name it), after asking.
// Returns the exit status: ExitOk when cleared, declined or there was
// nothing to clear; ExitBadUsage when the player could not be asked (no
// terminal, no --yes); ExitFailed when a best could not be removed.
int ResetBests(replay::TPersonalBests& bests, const std::string& where,
               const TResetBestsDialogue& dialogue);

}  // namespace stickpuff::app
