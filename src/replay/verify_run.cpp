/*
 * Checks a run in stages, each able to end the check with a fault: the size of the text, reading
 * it, its count of ticks, its level, then the replay. LevelToCheck picks the level and fills
 * `refusal` only when it gives none. What the replay did is then held against the finish the run
 * states. The facts are filled along the way, so a refused run has those of the stages it passed.
 */
#include "replay/verify_run.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "replay/headless_replay.h"
#include "replay/recording_level.h"
#include "replay/recording_reader.h"
#include "world/level_digest.h"

namespace stickpuff::replay {
namespace {

TRunVerdict Refused(TRunFault fault, std::string detail) {
  TRunVerdict verdict;
  verdict.Fault = fault;
  verdict.Detail = std::move(detail);
  return verdict;
}

std::string Named(const TLevelTag& tag) {
  return tag.Name + " sha256:" + tag.Digest;
}

// The level the run is checked on, or the refusal when there is none.
std::optional<world::TLevel> LevelToCheck(const TScriptHeader& header,
                                          const TVerifyOptions& options, TRunVerdict& refusal) {
  const std::optional<TLevelTag> named = RecordedLevel(header);
  if (options.Level != nullptr) {
    const TLevelTag given = LevelTagOf(*options.Level);
    // Only the fingerprints are compared, so a different name is no fault by itself. A run that
    // names no level is checked on the one given.
    if (named && named->Digest != given.Digest) {
      refusal = Refused(TRunFault::Edited, "its level line names " + Named(*named) +
                                               ", the level given is " + Named(given));
      return std::nullopt;
    }
    return *options.Level;
  }
  if (!named) return world::BuiltInLevel();
  const world::TLevel built_in = world::BuiltInLevel();
  // The built-in level is matched before Lookup is asked, so a run on it can be checked with no
  // Lookup set.
  if (named->Digest == world::LevelDigest(built_in)) return built_in;
  std::optional<world::TLevel> shipped;
  try {
    if (options.Lookup) shipped = options.Lookup(*named);
  } catch (const std::exception& error) {
    refusal = Refused(TRunFault::UnknownLevel, named->Name + ": " + error.what());
    return std::nullopt;
  }
  // Also reached when no Lookup is set, as `shipped` then stays empty.
  if (!shipped) {
    refusal = Refused(TRunFault::UnknownLevel, "no level comes with the game by the name of " +
                                                   Named(*named) + "; give its map with --level");
    return std::nullopt;
  }
  const TLevelTag found = LevelTagOf(*shipped);
  if (found.Digest != named->Digest) {
    refusal = Refused(TRunFault::Edited, "its level line names " + Named(*named) +
                                             ", the level of that name is " + Named(found));
    return std::nullopt;
  }
  return shipped;
}

}  // namespace

TRunVerdict VerifyRun(std::string_view text, const TVerifyOptions& options, TRunFacts* facts) {
  TRunFacts local;
  TRunFacts& found = facts != nullptr ? *facts : local;
  // Cleared first, so facts used for an earlier run keep nothing from it even when this one is
  // refused at once.
  found = {};
  if (text.size() > options.MaxBytes) {
    return Refused(TRunFault::TooLong, std::to_string(text.size()) + " bytes, more than the " +
                                           std::to_string(options.MaxBytes) + " a check reads");
  }
  TRecording recording;
  try {
    recording = ReadRecording(text, "the run");
  } catch (const std::exception& error) {
    return Refused(TRunFault::NotARun, error.what());
  }
  found.Ticks = recording.Ticks;
  found.StatedFinish = recording.Header.StatedFinish;
  // A run of exactly MaxTicks still passes.
  if (recording.Ticks > options.MaxTicks) {
    return Refused(TRunFault::TooLong, std::to_string(recording.Ticks) + " ticks, more than the " +
                                           std::to_string(options.MaxTicks) + " a check plays");
  }
  TRunVerdict refusal;
  const std::optional<world::TLevel> level = LevelToCheck(recording.Header, options, refusal);
  if (!level) return refusal;

  TRunVerdict verdict;
  const TLevelTag tag = LevelTagOf(*level);
  // Set before the replay, so a refusal from here on says which level was played; the earlier ones
  // leave both texts empty.
  verdict.LevelDigest = tag.Digest;
  verdict.LevelName = tag.Name;

  // Where the first finish fell in the run's own ticks.
  std::optional<uint64_t> finished_at;
  THeadlessOptions play;
  play.Draw = false;  // the ticks are what is checked
  play.AfterTick = [&](TReplayGame& game) {
    // The test on finished_at keeps the first finish when a later try finishes too.
    if (!finished_at && game.Form().FinishTick()) finished_at = game.FramesRun();
  };
  THeadlessRun run;
  try {
    run = ReplayHeadless(*level, recording.Script, play);
  } catch (const std::exception& error) {
    verdict.Fault = TRunFault::NotARun;
    verdict.Detail = std::string("its replay stopped: ") + error.what();
    return verdict;
  }
  // The restarts stand between ticks in the script: those before the finish made the tries before.
  uint64_t position = 0;
  // With 100 frames, a restart and 250 frames, finishing 200 ticks into the second try,
  // finished_at is 300: the restart at position 100 counts, and TryStart comes out as 300 - 200 =
  // 100. A restart standing right at the finish is not counted.
  for (const TScriptEntry& entry : recording.Script) {
    if (finished_at && position >= *finished_at) break;
    if (entry.Restart) ++found.Restarts;
    position += entry.Frames;
  }
  if (run.FinishTick && finished_at) found.TryStart = *finished_at - *run.FinishTick;

  const std::optional<uint64_t>& stated = recording.Header.StatedFinish;
  // An empty FinishTick differs from any stated one, so a run that claims a finish it doesn't
  // reach is refused as edited; only a run that states none can be refused below as not finishing.
  if (stated && stated != run.FinishTick) {
    verdict.Fault = TRunFault::Edited;
    verdict.Detail = "its finish line says tick " + std::to_string(*stated) + ", its replay " +
                     (run.FinishTick ? "finishes at tick " + std::to_string(*run.FinishTick)
                                     : std::string("does not finish"));
    return verdict;
  }
  if (!run.FinishTick) {
    verdict.Fault = TRunFault::DoesNotFinish;
    verdict.Detail = "it plays " + std::to_string(run.Ticks) + " ticks without reaching the finish";
    return verdict;
  }
  verdict.Fault = TRunFault::None;
  verdict.FinishTick = *run.FinishTick;
  return verdict;
}

}  // namespace stickpuff::replay
