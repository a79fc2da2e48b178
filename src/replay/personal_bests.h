#pragma once
// The player's personal bests: for each level, by the fingerprint its
// recordings name it by, the fewest ticks a try has finished it in and the
// whole recording of the run that did, so that the best can be raced and
// shown to anyone. A best is kept only after its recording has been replayed
// and found to finish in the ticks it claims; that replay is the caller's to
// give (one game per process: the driver runs it between tries).
//
// A file in the folder that is not a best the game can use (damaged, edited,
// of another level than its name says, or no best file at all) is reported in
// one line naming it and never written over or removed: it may be the only
// copy of a run the player cares for. While such a file holds a level's name,
// that level's new bests are not kept either, rather than kept under a second
// name: one file a level keeps "which is the best" a question of comparing
// two numbers, and the message says which file to put right.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "replay/best_file.h"
#include "replay/bests_folder.h"

namespace stickpuff::replay {

enum class TOfferOutcome {
  Kept,       // the run is the level's best now
  NotBetter,  // the best kept is as fast or faster (a tie keeps the older)
  Refused,    // the run is not what it claims: its replay disagrees, or it cannot be read
  NotKept,    // a better run, but its file could not be written or is the player's to put right
};

struct TOfferResult {
  TOfferOutcome Outcome = TOfferOutcome::NotKept;
  // For Refused and NotKept, why, in one line; empty otherwise.
  std::string Why;
  // The best before this run, when the level had one.
  std::optional<uint64_t> Before;
};

class TPersonalBests {
 public:
  using TReport = std::function<void(const std::string& line)>;
  // The ticks of the finishing try of a replay of `recording`; nothing when it
  // does not finish. May throw std::exception for a run it cannot replay.
  using TFinishTickOf = std::function<std::optional<uint64_t>(std::string_view recording)>;

  // Reads every file in `folder`, which must outlive the store. `report`
  // gets each line the player should see, without a line end: a file that
  // cannot be used, or a folder that cannot be listed.
  TPersonalBests(IBestsFolder& folder, TReport report);

  // The level's best, when one is kept.
  std::optional<TBest> Best(std::string_view level_digest) const;
  // Every best kept, by level.
  const std::map<std::string, TBest, std::less<>>& All() const { return bests_; }

  // Keeps the run `recording`, made on the level `level_digest` and claiming
  // to finish in `claimed_ticks`, when it is faster than the level's best and
  // `finish_tick_of` agrees with its claim (asked only then). The level's file
  // is read again first, so a best another game kept meanwhile counts and a
  // file put there meanwhile is left alone. Reports nothing: the answer says it.
  TOfferResult Offer(std::string_view level_digest, std::string_view recording,
                     uint64_t claimed_ticks, const TFinishTickOf& finish_tick_of);

  struct TResetResult {
    size_t Removed = 0;    // best files removed
    size_t LeftAlone = 0;  // files that are no bests of the game's, left as they are (reported)
    size_t Failed = 0;     // best files that could not be removed (reported)
  };
  // Removes every best file, each read again first so that only a file that
  // still is a best goes; what is not a best file stays and is reported
  // (unless it was already, for the same fault), as is a file that cannot be
  // removed. The caller asks the player first.
  TResetResult Reset();

 private:
  // A file that is not a best of the game's: reported once per reading.
  struct TUnusable {
    std::string Why;
  };
  // The level's file as it is now: none, a best, or an unusable file.
  std::optional<TBest> ReadLevelFile(const std::string& digest, std::optional<TUnusable>& unusable);
  void Load();
  void ReportUnusable(const std::string& name, const std::string& why,
                      const std::string& what_then);

  IBestsFolder& folder_;
  TReport report_;
  std::map<std::string, TBest, std::less<>> bests_;
  std::set<std::string> reported_;  // a file's name and its fault, once said
};

}  // namespace stickpuff::replay
