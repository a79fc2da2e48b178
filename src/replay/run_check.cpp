/*
 * Judges a run by replaying it without a window, after cheaper tests have had their chance to
 * refuse it. CheckRun reads the file, finds its level, compares fingerprints and limits the
 * length, and only then plays the script. The first test that fails sets the fault and its detail
 * and ends the check.
 */
#include "replay/run_check.h"

#include "replay/headless_replay.h"
#include "replay/recording_level.h"
#include "replay/recording_reader.h"
#include "world/level_digest.h"

namespace stickpuff::replay {

TRunVerdict CheckRun(std::string_view file, const std::string& name, const TLevelFinder& find_level,
                     uint64_t max_ticks) {
  TRunVerdict verdict;
  TRecording recording;
  try {
    recording = ReadRecording(file, name);
  } catch (const ERecordingError& error) {
    verdict.Fault = TRunFault::NotARun;
    verdict.Detail = error.what();
    return verdict;
  }
  const std::optional<TLevelTag> named = RecordedLevel(recording.Header);
  // The finder is asked even when the script names no level, so it may supply one for a script
  // written by hand.
  const world::TLevel* level = find_level(named);
  if (level == nullptr) {
    if (named) {
      verdict.Fault = TRunFault::UnknownLevel;
      verdict.LevelDigest = named->Digest;
      verdict.LevelName = named->Name;
      verdict.Detail = name + " was made on level " + DescribedLevel(*named) + ", not at hand";
    } else {
      verdict.Fault = TRunFault::NotARun;
      verdict.Detail = name + " names no level: a script written by hand, not a recording";
    }
    return verdict;
  }
  // Taken from the level found and set before the remaining tests, so their refusals also say
  // which level was meant.
  verdict.LevelDigest = world::LevelDigest(*level);
  verdict.LevelName = level->Name;
  if (named && named->Digest != verdict.LevelDigest) {
    verdict.Fault = TRunFault::Edited;
    verdict.Detail = name + " was made on level " + DescribedLevel(*named) + ", not on " +
                     DescribedLevel(LevelTagOf(*level));
    return verdict;
  }
  // Tested before playing, since the count comes from the file and decides how long the replay
  // takes; exactly max_ticks is still played.
  if (recording.Ticks > max_ticks) {
    verdict.Fault = TRunFault::TooLong;
    verdict.Detail = name + " holds " + std::to_string(recording.Ticks) +
                     " ticks; a check plays at most " + std::to_string(max_ticks);
    return verdict;
  }
  const THeadlessRun run = ReplayHeadless(*level, recording.Script);
  if (!run.FinishTick) {
    verdict.Fault = TRunFault::DoesNotFinish;
    verdict.Detail = name + " plays " + std::to_string(run.Ticks) + " ticks without finishing";
    return verdict;
  }
  verdict.Fault = TRunFault::None;
  // The tick the replay reached the finish in, not the one the recording's finish line states.
  verdict.FinishTick = *run.FinishTick;
  return verdict;
}

}  // namespace stickpuff::replay
