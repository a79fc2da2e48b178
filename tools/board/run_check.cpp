/*
 * Puts a run file through a row of tests and returns a verdict with the fault and its detail at
 * the first one failed: it reads as a script, it names a level, the level is on the shelf, it is
 * short enough to play.
 */
#include "run_check.h"

#include <sstream>
#include <string>

#include "replay/recording_level.h"
#include "replay/replay_script.h"

namespace stickpuff::board {

replay::TRunVerdict CheckRun(std::string_view file, const TLevelShelf& levels, uint64_t max_ticks) {
  replay::TRunVerdict verdict;
  replay::TScriptHeader header;
  std::vector<replay::TScriptEntry> script;
  try {
    std::istringstream in{std::string(file)};
    script = replay::ReadScript(in, &header);
  } catch (const replay::EScriptError& error) {
    verdict.Fault = replay::TRunFault::NotARun;
    verdict.Detail = error.what();
    return verdict;
  }
  const std::optional<replay::TLevelTag> tag = replay::RecordedLevel(header);
  if (!tag) {
    verdict.Fault = replay::TRunFault::NotARun;
    verdict.Detail = "it names no level: a script written by hand, not a recording";
    return verdict;
  }
  // Set before the lookup, so the refusals below still say which level the run names.
  verdict.LevelDigest = tag->Digest;
  verdict.LevelName = tag->Name;
  // The digest decides, not the name: a changed map under a known name counts as unknown.
  if (levels.Find(tag->Digest) == nullptr) {
    verdict.Fault = replay::TRunFault::UnknownLevel;
    verdict.Detail = "level " + replay::DescribedLevel(*tag) + " is not one of this board's";
    return verdict;
  }
  uint64_t ticks = 0;
  try {
    ticks = replay::TotalFrames(script);
  } catch (const std::overflow_error&) {
    // A sum too large to count becomes the largest value, which exceeds every lower limit.
    ticks = UINT64_MAX;
  }
  // The limit itself is allowed: with 1000, a run of 1000 ticks passes and 1001 is refused.
  if (ticks > max_ticks) {
    verdict.Fault = replay::TRunFault::TooLong;
    verdict.Detail = "it holds " + std::to_string(ticks) + " ticks; a check plays at most " +
                     std::to_string(max_ticks);
    return verdict;
  }
  // The replay to the finish tick comes with the game's headless replay and
  // the levels' finish; until this build has them, no run is ranked.
  throw ECheckUnavailable("this build cannot replay a run to its finish");
}

}  // namespace stickpuff::board
