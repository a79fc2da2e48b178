/*
 * Keeps the best run of each level, one file per level digest, with a copy in memory to answer
 * from. The folder is the authority: Offer and Reset read a level's file again before they act on
 * it, and bring bests_ into line with what they find. An offered run must beat the file's tick
 * count, and then finish in exactly the claimed ticks when played again, before it replaces
 * anything. Files that cannot be used are reported and left in place, and they block a new best
 * for their level.
 */
#include "replay/personal_bests.h"

#include <exception>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "replay/recording_level.h"
#include "replay/replay_script.h"

namespace stickpuff::replay {
namespace {

// Hidden entries (a leading dot) are passed over: a folder's own temporary
// files, and what file managers leave.
bool IsHidden(const std::string& name) {
  return !name.empty() && name.front() == '.';
}

constexpr const char* kNoBestsName =
    "is not a personal best (a best is named by its level's SHA-256 and .rec)";

// Folds only A to Z, so the answer does not depend on the locale.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string Ticks(uint64_t ticks) {
  return std::to_string(ticks) + (ticks == 1 ? " tick" : " ticks");
}

}  // namespace

TPersonalBests::TPersonalBests(IBestsFolder& folder, TReport report)
    : folder_(folder), report_(std::move(report)) {
  Load();
}

void TPersonalBests::ReportUnusable(const std::string& name, const std::string& why,
                                    const std::string& what_then) {
  // The key leaves out what_then, so a file reported at loading is not reported again by Reset for
  // the same reason, though Reset still counts it. A new reason for the same file is reported.
  if (!reported_.insert(name + '\n' + why).second) return;  // said once is enough
  report_(folder_.Where(name) + ": " + why + "; " + what_then);
}

void TPersonalBests::Load() {
  std::vector<std::string> names;
  try {
    names = folder_.Names();
  } catch (const std::runtime_error& error) {
    report_(std::string(error.what()) + "; no personal best is shown");
    return;
  }
  for (const std::string& name : names) {
    if (IsHidden(name)) continue;
    const std::optional<std::string> level = LevelOfBestFileName(name);
    if (!level) {
      ReportUnusable(name, kNoBestsName, "the game leaves it as it is");
      continue;
    }
    std::optional<TUnusable> unusable;
    std::optional<TBest> best = ReadLevelFile(*level, unusable);
    if (unusable) {
      ReportUnusable(name, unusable->Why,
                     "the game leaves it as it is, and keeps no best of that level while it is "
                     "there");
    } else if (best) {
      bests_[*level] = std::move(*best);
    }
  }
}

// Has three outcomes: a best; nothing with `unusable` empty, when there is no file; nothing with
// `unusable` set, when the file cannot be read or is not accepted as this level's best. Callers
// must test `unusable` as well, since an empty return alone does not mean that the name is free.
std::optional<TBest> TPersonalBests::ReadLevelFile(const std::string& digest,
                                                   std::optional<TUnusable>& unusable) {
  std::optional<std::string> text;
  try {
    text = folder_.Read(BestFileName(digest), kMaxBestFileSize);
    if (!text) return std::nullopt;
    return ReadBestFile(*text, digest);
  } catch (const std::runtime_error& error) {  // EBestFileError, or the folder's own
    unusable = TUnusable{error.what()};
    return std::nullopt;
  }
}

std::optional<TBest> TPersonalBests::Best(std::string_view level_digest) const {
  const auto found = bests_.find(level_digest);
  if (found == bests_.end()) return std::nullopt;
  return found->second;
}

// The replay comes after the cheaper checks, so a run that cannot be read or is no faster is not
// played at all. With 500 ticks kept, a claim of 500 ends as NotBetter, while a claim of 480 is
// replayed and goes on only if it finishes at 480.
TOfferResult TPersonalBests::Offer(std::string_view level_digest, std::string_view recording,
                                   uint64_t claimed_ticks, const TFinishTickOf& finish_tick_of) {
  TOfferResult result;
  // Writes into the shared result, so a refusal after the kept best was read still carries Before.
  const auto refuse = [&](TOfferOutcome outcome, std::string why) {
    result.Outcome = outcome;
    result.Why = std::move(why);
    return result;
  };
  const std::string digest(level_digest);
  if (!IsLevelDigest(digest)) {
    return refuse(TOfferOutcome::Refused, "'" + digest + "' is not a level's SHA-256");
  }
  if (claimed_ticks == 0) return refuse(TOfferOutcome::Refused, "a try takes at least one tick");
  std::string text(recording);
  // Done before the text is used, so what is read, replayed and kept is the same text.
  if (!text.empty() && text.back() != '\n') text += '\n';

  // A run is kept as a file only if that file will read back as the level's best.
  TScriptHeader header;
  try {
    std::istringstream in(text);
    ReadScript(in, &header);
  } catch (const std::exception& error) {
    return refuse(TOfferOutcome::Refused, std::string("the run cannot be read: ") + error.what());
  }
  if (!header.Level || header.Level->Digest != digest) {
    return refuse(TOfferOutcome::Refused,
                  header.Level ? "the run was made on the level " + DescribedLevel(*header.Level) +
                                     ", not on the level it is offered for"
                               : std::string("the run does not name the level it was made on"));
  }

  // A file whose name is the level's own but for case is no best of the
  // game's; where names fold case (Windows) it is the very file a best would
  // be written to, so it holds the level's name everywhere alike.
  try {
    const std::string own = BestFileName(digest);
    for (const std::string& name : folder_.Names()) {
      if (name != own && EqualIgnoringAsciiCase(name, own)) {
        return refuse(TOfferOutcome::NotKept, folder_.Where(name) + ": " + kNoBestsName +
                                                  "; the new best is not kept while that file "
                                                  "is there");
      }
    }
  } catch (const std::runtime_error&) {
    // A folder that cannot be listed holds no twin; writing to it says why it fails.
  }

  std::optional<TUnusable> unusable;
  // Read from the folder, not from bests_, because the file may have changed since loading and a
  // faster best must not be overwritten.
  const std::optional<TBest> kept = ReadLevelFile(digest, unusable);
  if (unusable) {
    bests_.erase(digest);  // spoilt meanwhile: no longer a best to show
    return refuse(TOfferOutcome::NotKept,
                  folder_.Where(BestFileName(digest)) + ": " + unusable->Why +
                      "; the new best is not kept while that file is there");
  }
  if (kept) {
    result.Before = kept->Ticks;
    bests_[digest] = *kept;
    if (claimed_ticks >= kept->Ticks) {
      result.Outcome = TOfferOutcome::NotBetter;
      return result;
    }
  } else {
    bests_.erase(digest);  // removed meanwhile
  }

  std::optional<uint64_t> finish;
  try {
    // Only this replay establishes the time; the claim is merely compared with it, and a mismatch
    // either way refuses the run.
    finish = finish_tick_of(text);
  } catch (const std::exception& error) {
    return refuse(TOfferOutcome::Refused,
                  std::string("the run cannot be checked: ") + error.what());
  }
  if (!finish) {
    return refuse(TOfferOutcome::Refused, "the run says it finishes in " + Ticks(claimed_ticks) +
                                              ", but played again it does not finish");
  }
  if (*finish != claimed_ticks) {
    return refuse(TOfferOutcome::Refused, "the run says it finishes in " + Ticks(claimed_ticks) +
                                              ", but played again it finishes in " +
                                              Ticks(*finish));
  }

  TBest best{claimed_ticks, std::move(text)};
  const std::string file_text = BestFileText(best);
  // Uses the same limit that ReadLevelFile passes when reading, so no file is written that exceeds
  // it.
  if (file_text.size() > kMaxBestFileSize) {
    return refuse(TOfferOutcome::NotKept, "the run is too long to keep as a best (" +
                                              std::to_string(file_text.size()) + " bytes)");
  }
  try {
    folder_.Replace(BestFileName(digest), file_text);
  } catch (const std::runtime_error& error) {
    return refuse(TOfferOutcome::NotKept, std::string("the new best is not kept: ") + error.what());
  }
  // Changed only after Replace succeeded, so a failed write leaves the earlier best in memory as
  // well.
  bests_[digest] = std::move(best);
  result.Outcome = TOfferOutcome::Kept;
  return result;
}

// Each file is read before it is removed, so only one that holds a best for the level in its name
// goes. If the folder cannot be listed, this returns with bests_ untouched.
TPersonalBests::TResetResult TPersonalBests::Reset() {
  TResetResult result;
  std::map<std::string, TBest, std::less<>> still;  // bests that could not be removed
  std::vector<std::string> names;
  try {
    names = folder_.Names();
  } catch (const std::runtime_error& error) {
    report_(std::string(error.what()) + "; no personal best is cleared");
    return result;
  }
  for (const std::string& name : names) {
    if (IsHidden(name)) continue;
    const std::optional<std::string> level = LevelOfBestFileName(name);
    if (!level) {
      ReportUnusable(name, kNoBestsName, "left as it is");
      ++result.LeftAlone;
      continue;
    }
    std::optional<TUnusable> unusable;
    const std::optional<TBest> best = ReadLevelFile(*level, unusable);
    if (unusable) {
      ReportUnusable(name, unusable->Why, "left as it is");
      ++result.LeftAlone;
      continue;
    }
    if (!best) continue;  // gone meanwhile
    try {
      folder_.Remove(name);
      ++result.Removed;
    } catch (const std::runtime_error& error) {
      report_(std::string(error.what()));
      still[*level] = *best;
      ++result.Failed;
    }
  }
  // Replaces the whole map, so a best stays shown only where its removal failed; levels whose file
  // was gone or unusable drop out too.
  bests_ = std::move(still);
  return result;
}

}  // namespace stickpuff::replay
