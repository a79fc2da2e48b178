/*
 * Clears the personal bests once that is confirmed, and turns the outcome into an exit status. An
 * empty store ends it before any question; --yes goes straight to clearing; otherwise there must
 * be a terminal and a yes.
 */
#include "app/reset_bests.h"

#include <algorithm>
#include <cctype>

#include "app/command_line.h"

namespace stickpuff::app {
namespace {

std::string Levels(size_t count) {
  return std::to_string(count) + (count == 1 ? " level" : " levels");
}

bool SaysYes(std::string answer) {
  // Drops whitespace anywhere, so " Y" followed by a carriage return still counts as yes. The
  // unsigned char parameter matters: isspace and tolower are undefined for negative values.
  std::erase_if(answer, [](unsigned char c) { return std::isspace(c) != 0; });
  std::transform(answer.begin(), answer.end(), answer.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return answer == "y" || answer == "yes";
}

}  // namespace

int ResetBests(replay::TPersonalBests& bests, const std::string& where,
               const TResetBestsDialogue& dialogue) {
  const size_t kept = bests.All().size();
  if (kept == 0) {
    dialogue.Out << "no personal bests to clear in " << where << "\n";
    return ExitOk;
  }
  if (!dialogue.Confirmed) {
    if (!dialogue.CanAsk) {
      dialogue.Refuse(
          "--reset-bests asks before it clears the personal bests, and there is no terminal to "
          "ask on; give --yes as well to clear them without asking");
      return ExitBadUsage;
    }
    // Flushed so that the question is out before getline waits.
    dialogue.Questions << "Clear the personal bests of " << Levels(kept) << " kept in " << where
                       << "? Their runs go with them. [y/N] " << std::flush;
    // Stays empty when the input has ended, which SaysYes takes as a no.
    std::string answer;
    std::getline(dialogue.Answers, answer);
    if (!SaysYes(answer)) {
      dialogue.Out << "the personal bests are kept\n";
      return ExitOk;
    }
  }
  const replay::TPersonalBests::TResetResult result = bests.Reset();
  dialogue.Out << "cleared the personal bests of " << Levels(result.Removed) << "\n";
  // Some bests may be gone even when this reports failure; the line above counts those removed.
  return result.Failed == 0 ? ExitOk : ExitFailed;
}

}  // namespace stickpuff::app
