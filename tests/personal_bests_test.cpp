// The personal bests: a run is kept only when it is faster and its replay
// agrees with the time it claims; a file the game cannot use is reported in
// one line naming it and left byte for byte as it was; a best is written
// whole or not at all; clearing takes only the game's own files.

#include "replay/personal_bests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/disk_folder.h"
#include "replay/replay_script.h"
#include "support/file_size_limit.h"
#include "support/run_program.h"

namespace stickpuff::replay {
namespace {

namespace fs = std::filesystem;

// Drives the store of best runs against a real folder on disk and compares three things after each
// step: what the store answers, what it reports, and which bytes lie in the folder. Runs are built
// as text and offered together with a stub check that stands for the replay, so a test decides
// what the replay finds and sees whether it was asked at all. Opening a further store on the same
// folder plays the game's next start, which shows whether memory and disk agree. Folder, report
// list and helpers come from the fixture.
const std::string kLevel(64, 'a');
// Both constants have the 64 lower-case hex characters of a SHA-256. This one differs from kLevel
// from its first character, so shortened messages show it as bbbbbbbbbbbb..., and its file sorts
// after kLevel's, which the sorted reports rely on.
const std::string kOtherLevel = std::string(63, 'b') + "c";

// A run as the game writes it, on `level`, `frames` ticks long.
std::string RunText(const std::string& level, uint64_t frames, const std::string& inputs = "R") {
  return "# stickpuff 1.0.0 recording: '<ticks> <inputs held>' a line\n# level sha256:" + level +
         " hills\n" + std::to_string(frames) + " " + inputs + "\n";
}

// A check that answers `finish` and counts its calls.
struct TCheck {
  // nullopt stands for a replay that does not reach the finish.
  std::optional<uint64_t> Finish;
  int Calls = 0;
  // The returned function holds a pointer to this object, so the TCheck must outlive its use. In
  // return, Calls is counted here however often the function itself is copied.
  TPersonalBests::TFinishTickOf Function() {
    return [this](std::string_view) {
      ++Calls;
      return Finish;
    };
  }
};

// The folder is named by process id, so test processes running side by side do not touch each
// other's files.
class PersonalBestsTest : public ::testing::Test {
 protected:
  // Clears what an earlier process with the same id may have left. Only the parent folder is made
  // here: "bests" does not exist until a best is kept or a test writes there, so the store has to
  // make it itself.
  PersonalBestsTest()
      : dir_(fs::temp_directory_path() /
             ("stickpuff-bests-test-" + std::to_string(test::ProcessId()))),
        folder_(dir_ / "bests") {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~PersonalBestsTest() override { fs::remove_all(dir_); }

  // Each call loads the folder afresh, as a new start of the game does, and complaints from
  // loading are in said_ by the time it returns. All stores of a test report into that one list,
  // so tests clear it before looking at a later step.
  TPersonalBests Store() {
    return TPersonalBests(folder_, [this](const std::string& line) { said_.push_back(line); });
  }
  // Keeps `frames` ticks as the level's best through the store itself.
  void KeepBest(const std::string& level, uint64_t frames) {
    // The check confirms the very time claimed, so the offer can fail only for reasons of the
    // store or the folder. The ASSERT leaves this helper alone; the calling test goes on after a
    // failure.
    TCheck agrees{frames};
    const TOfferResult result =
        Store().Offer(level, RunText(level, frames), frames, agrees.Function());
    ASSERT_EQ(result.Outcome, TOfferOutcome::Kept) << result.Why;
  }
  fs::path FileOf(const std::string& level) const { return dir_ / "bests" / (level + ".rec"); }
  // Read in binary so that line ends are compared as they lie on disk. A file that cannot be
  // opened gives an empty string, not an error.
  static std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on file
    // before a store is opened on it.
    std::ofstream(path, std::ios::binary) << text;
  }
  // A folder not yet made counts as empty, so tests can ask for "nothing written" either way.
  // Folders and hidden files are listed too, which is how a leftover temporary would show.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    if (!fs::exists(dir_ / "bests")) return names;
    for (const auto& entry : fs::directory_iterator(dir_ / "bests"))
      names.insert(entry.path().filename().string());
    return names;
  }

  // Must stay declared before folder_, whose path is built from it: members are initialised in the
  // order of declaration.
  const fs::path dir_;
  platform::TDiskFolder folder_;
  std::vector<std::string> said_;
};

TEST_F(PersonalBestsTest, AFirstFinishIsKeptAsAFileThatIsItselfTheRun) {
  TPersonalBests bests = Store();
  EXPECT_FALSE(bests.Best(kLevel));
  TCheck agrees{40};
  const std::string run = RunText(kLevel, 40, "RJ");
  const TOfferResult result = bests.Offer(kLevel, run, 40, agrees.Function());
  EXPECT_EQ(result.Outcome, TOfferOutcome::Kept) << result.Why;
  EXPECT_FALSE(result.Before);
  EXPECT_EQ(agrees.Calls, 1);
  ASSERT_TRUE(bests.Best(kLevel));
  // The best's text is the run exactly as offered. The file has a time line before it, which must
  // be gone again when the next store reads it back below.
  EXPECT_EQ(*bests.Best(kLevel), (TBest{40, run}));
  EXPECT_EQ(Entries(), std::set<std::string>{kLevel + ".rec"}) << "no temporary left beside it";

  // The file reads as the run it keeps: same level, same inputs.
  std::istringstream kept(Text(FileOf(kLevel))), offered(run);
  TScriptHeader kept_header, offered_header;
  const std::vector<TScriptEntry> kept_script = ReadScript(kept, &kept_header);
  const std::vector<TScriptEntry> offered_script = ReadScript(offered, &offered_header);
  ASSERT_EQ(kept_script.size(), offered_script.size());
  EXPECT_EQ(kept_script[0].Frames, 40u);
  EXPECT_EQ(kept_script[0].Inputs, offered_script[0].Inputs);
  ASSERT_TRUE(kept_header.Level);
  EXPECT_EQ(kept_header.Level->Digest, kLevel);
  EXPECT_TRUE(kept_header.IsRecording);

  // The next start reads it back.
  TPersonalBests next = Store();
  ASSERT_TRUE(next.Best(kLevel));
  EXPECT_EQ(*next.Best(kLevel), (TBest{40, run}));
  EXPECT_EQ(next.All().size(), 1u);
  EXPECT_TRUE(said_.empty()) << said_.front();
}

// Every case starts from a kept best of 100 ticks. A claim of 100 or 120 is turned down without a
// replay; a claim of 90 is replayed, and any other finish refuses it, even the faster 60.
TEST_F(PersonalBestsTest, ARunIsKeptOnlyWhenFasterAndItsReplayAgrees) {
  const struct {
    const char* what;
    uint64_t claimed;
    std::optional<uint64_t> replay_finishes;
    TOfferOutcome outcome;
    bool checked;
    const char* why;  // a part of the reason given
  } cases[] = {
      {"faster, and the replay agrees", 90, 90, TOfferOutcome::Kept, true, ""},
      {"as fast: the older stays", 100, 100, TOfferOutcome::NotBetter, false, ""},
      {"slower", 120, 120, TOfferOutcome::NotBetter, false, ""},
      {"the replay finishes later than claimed", 90, 95, TOfferOutcome::Refused, true,
       "says it finishes in 90 ticks, but played again it finishes in 95 ticks"},
      {"the replay finishes sooner than claimed", 90, 60, TOfferOutcome::Refused, true,
       "but played again it finishes in 60 ticks"},
      {"the replay does not finish", 90, std::nullopt, TOfferOutcome::Refused, true,
       "says it finishes in 90 ticks, but played again it does not finish"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "bests");
    KeepBest(kLevel, 100);
    const std::string before = Text(FileOf(kLevel));

    TPersonalBests bests = Store();
    TCheck check{c.replay_finishes};
    // The inputs differ from the "R" that KeepBest records. In the case of equal times, 100
    // against 100, only the text can tell whether the older run stayed.
    const std::string run = RunText(kLevel, c.claimed, "LJ");
    const TOfferResult result = bests.Offer(kLevel, run, c.claimed, check.Function());
    EXPECT_EQ(result.Outcome, c.outcome) << result.Why;
    EXPECT_NE(result.Why.find(c.why), std::string::npos) << result.Why;
    EXPECT_EQ(result.Before, std::optional<uint64_t>(100));
    EXPECT_EQ(check.Calls, c.checked ? 1 : 0);
    const TBest expected =
        c.outcome == TOfferOutcome::Kept ? TBest{c.claimed, run} : TBest{100, RunText(kLevel, 100)};
    EXPECT_EQ(bests.Best(kLevel), expected);
    // A new store has nothing but the file to go by, so this catches a best changed in memory and
    // not on disk, or the reverse.
    EXPECT_EQ(Store().Best(kLevel), expected) << "the file says what the store does";
    if (c.outcome != TOfferOutcome::Kept) {
      EXPECT_EQ(Text(FileOf(kLevel)), before);
    }
    EXPECT_EQ(Entries().size(), 1u);
  }
  EXPECT_TRUE(said_.empty()) << said_.front();
}

TEST_F(PersonalBestsTest, RunsThatCannotBeTheLevelsBestAreRefusedUnchecked) {
  const struct {
    const char* what;
    std::string level;
    std::string run;
    uint64_t claimed;
    const char* why;
  } cases[] = {
      {"a run of another level", kLevel, RunText(kOtherLevel, 50), 50,
       "the run was made on the level 'hills' (sha256 bbbbbbbbbbbb...), not on the level it is "
       "offered for"},
      {"a run naming no level", kLevel, "50 R\n", 50,
       "the run does not name the level it was made on"},
      {"a run that cannot be read", kLevel, RunText(kLevel, 50) + "4 RQ\n", 50,
       "the run cannot be read: line 4: input 'Q'"},
      {"no level's fingerprint", "hills", RunText(kLevel, 50), 50,
       "'hills' is not a level's SHA-256"},
      {"no ticks", kLevel, RunText(kLevel, 50), 0, "a try takes at least one tick"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The check would agree with every claim, so a refusal has to come from the steps before it;
    // Calls staying 0 confirms that.
    TCheck check{c.claimed};
    const TOfferResult result = Store().Offer(c.level, c.run, c.claimed, check.Function());
    EXPECT_EQ(result.Outcome, TOfferOutcome::Refused);
    // rfind with position 0 can match only at the start, so this tests for a prefix and lets the
    // reason go on after it.
    EXPECT_EQ(result.Why.rfind(c.why, 0), 0u) << result.Why;
    EXPECT_EQ(check.Calls, 0);
  }
  EXPECT_TRUE(Entries().empty());

  // A check that cannot replay the run refuses it too.
  const TOfferResult thrown = Store().Offer(
      kLevel, RunText(kLevel, 50), 50,
      [](std::string_view) -> std::optional<uint64_t> { throw std::runtime_error("no level"); });
  // An exception from the check must not leave Offer: it becomes a refusal that carries the
  // exception's text.
  EXPECT_EQ(thrown.Outcome, TOfferOutcome::Refused);
  EXPECT_EQ(thrown.Why, "the run cannot be checked: no level");
  EXPECT_TRUE(Entries().empty());
}

TEST_F(PersonalBestsTest, WhatBefellTheFileSinceLoadingCounts) {
  TPersonalBests first = Store();
  KeepBest(kLevel, 70);  // another game, started after the first loaded
  TCheck check{80};
  const TOfferResult result = first.Offer(kLevel, RunText(kLevel, 80), 80, check.Function());
  // The first store loaded an empty folder, so by its own memory 80 ticks would be a first best.
  // It is turned down because Offer looks at the file again and finds 70, which the store then
  // takes over as its own best.
  EXPECT_EQ(result.Outcome, TOfferOutcome::NotBetter);
  EXPECT_EQ(result.Before, std::optional<uint64_t>(70));
  EXPECT_EQ(first.Best(kLevel)->Ticks, 70u);
  EXPECT_EQ(Store().Best(kLevel)->Ticks, 70u);

  // The player spoils the file while the game runs: it is theirs from then on.
  Write(FileOf(kLevel), "edited by hand\n");
  TCheck faster{20};
  const TOfferResult spoilt = first.Offer(kLevel, RunText(kLevel, 20), 20, faster.Function());
  // 20 ticks would beat the 70 the store remembers, yet the spoilt file is not written over.
  EXPECT_EQ(spoilt.Outcome, TOfferOutcome::NotKept);
  EXPECT_EQ(Text(FileOf(kLevel)), "edited by hand\n");
  EXPECT_FALSE(first.Best(kLevel)) << "no best shown that the folder no longer holds";
}

// Files the game cannot use, each at the name of the level it would keep.
struct TBadFile {
  const char* what;
  std::string name;
  std::string text;
  const char* complaint;  // what the line says after the file's path
};

std::vector<TBadFile> BadFiles() {
  const std::string time = "# stickpuff personal best: 40 ticks\n";
  return {
      {"not a best at all", kLevel + ".rec", "my notes\n",
       ": line 1 is not '# stickpuff personal best: <ticks> ticks'"},
      {"no line end: cut off", kLevel + ".rec", "# stickpuff personal best: 4",
       ": is cut short: it holds no run"},
      {"a damaged line", kLevel + ".rec", time + RunText(kLevel, 40) + "2 X\n",
       ": line 5: input 'X' in 'X' is not one of L, R, J, F"},
      {"another level's run", kLevel + ".rec", time + RunText(kOtherLevel, 40),
       ": its run was made on the level 'hills' (sha256 bbbbbbbbbbbb...), not on the one the "
       "file's name gives"},
      {"a run without its level", kLevel + ".rec", time + "40 R\n",
       ": its run does not name the level it was made on"},
      {"a run shorter than its time", kLevel + ".rec", time + RunText(kLevel, 39),
       ": its run is cut short: 39 ticks, fewer than the 40 of its time"},
      {"no ticks", kLevel + ".rec", "# stickpuff personal best: 0 ticks\n" + RunText(kLevel, 39),
       ": line 1: a try takes at least one tick, not 0"},
      {"a time beyond counting", kLevel + ".rec",
       "# stickpuff personal best: 99999999999999999999 ticks\n" + RunText(kLevel, 39),
       ": line 1 is not"},
      {"a name that is no level's", "notes.txt", "mine\n",
       ": is not a personal best (a best is named by its level's SHA-256 and .rec)"},
      {"an upper-case fingerprint", std::string(64, 'A') + ".rec", time + RunText(kLevel, 40),
       ": is not a personal best"},
  };
}

TEST_F(PersonalBestsTest, AFileTheGameCannotUseIsReportedInOneLineAndLeftAsItIs) {
  for (const TBadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.what);
    fs::remove_all(dir_ / "bests");
    said_.clear();
    const fs::path path = dir_ / "bests" / bad.name;
    Write(path, bad.text);

    TPersonalBests bests = Store();
    // Loading alone makes the report, one line for the one bad file, before anything is offered.
    ASSERT_EQ(said_.size(), 1u);
    EXPECT_EQ(said_[0].rfind(path.string() + bad.complaint, 0), 0u) << said_[0];
    EXPECT_EQ(said_[0].find('\n'), std::string::npos);
    EXPECT_TRUE(bests.All().empty());

    // A faster run of the level whose name the file holds is not kept over it.
    TCheck check{10};
    const TOfferResult offered = bests.Offer(kLevel, RunText(kLevel, 10), 10, check.Function());
    // An upper-case fingerprint holds the level's name too: where names fold
    // case (Windows) it is the file a best would be written to.
    std::string folded = bad.name;
    // The cast matters: tolower is undefined for a negative char.
    for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (folded == kLevel + ".rec") {
      EXPECT_EQ(offered.Outcome, TOfferOutcome::NotKept);
      EXPECT_EQ(offered.Why.rfind(path.string() + bad.complaint, 0), 0u) << offered.Why;
      EXPECT_NE(offered.Why.find("the new best is not kept while that file is there"),
                std::string::npos);
      // The file in the way is noticed before the replay, so no check is spent on a run that could
      // not be kept.
      EXPECT_EQ(check.Calls, 0);
    } else {
      // Here the new best lies beside notes.txt. The Reset below removes it again, which is why
      // the folder ends with the bad file alone.
      EXPECT_EQ(offered.Outcome, TOfferOutcome::Kept) << "a stranger takes no level's place";
    }

    // Clearing the bests leaves it too, and says so (once: this store said it already).
    said_.clear();
    TPersonalBests::TResetResult reset = bests.Reset();
    EXPECT_EQ(reset.LeftAlone, 1u);
    EXPECT_EQ(reset.Failed, 0u);
    EXPECT_TRUE(said_.empty()) << said_.front();
    TPersonalBests fresh = Store();
    said_.clear();
    reset = fresh.Reset();
    EXPECT_EQ(reset.LeftAlone, 1u);
    EXPECT_TRUE(said_.empty()) << "said at loading, not again: " << said_.front();
    EXPECT_EQ(Text(path), bad.text) << "the file is the player's to put right";
    EXPECT_EQ(Entries(), std::set<std::string>{bad.name});
  }
}

TEST_F(PersonalBestsTest, EntriesThatAreNoFilesOrTooLargeAreReportedAndLeft) {
  fs::create_directories(FileOf(kLevel));  // a folder with a best's name
  const fs::path large = FileOf(kOtherLevel);
  Write(large, "# stickpuff personal best: 40 ticks\n");
  // Growing the file to one byte over the limit tests the boundary itself. The complaint must then
  // be about size, not about the missing run that the text would otherwise earn.
  fs::resize_file(large, kMaxBestFileSize + 1);
  Write(dir_ / "bests" / ".hidden", "a file manager's");

  TPersonalBests bests = Store();
  ASSERT_EQ(said_.size(), 2u) << "hidden files are passed over";
  // Sorting keeps the test independent of the order in which the folder lists its entries.
  std::sort(said_.begin(), said_.end());  // kLevel's file comes first
  EXPECT_EQ(said_[0].rfind(FileOf(kLevel).string() + ": is not a plain file; ", 0), 0u) << said_[0];
  EXPECT_EQ(said_[1].rfind(large.string() + ": is too large (" +
                               std::to_string(kMaxBestFileSize + 1) + " bytes); ",
                           0),
            0u)
      << said_[1];
  EXPECT_TRUE(bests.All().empty());
  bests.Reset();
  EXPECT_TRUE(fs::is_directory(FileOf(kLevel)));
  EXPECT_EQ(fs::file_size(large), kMaxBestFileSize + 1);
  EXPECT_TRUE(fs::exists(dir_ / "bests" / ".hidden"));
}

TEST_F(PersonalBestsTest, ABestThatCannotBeWrittenLeavesTheOldOneWholeAndNoPartBeside) {
  // The folder cannot be made: a file stands in its place.
  Write(dir_ / "bests", "in the way");
  TCheck agrees{30};
  const TOfferResult no_folder = Store().Offer(kLevel, RunText(kLevel, 30), 30, agrees.Function());
  EXPECT_EQ(no_folder.Outcome, TOfferOutcome::NotKept);
  EXPECT_EQ(no_folder.Why.rfind("the new best is not kept: cannot make the folder '" +
                                    (dir_ / "bests").string() + "'",
                                0),
            0u)
      << no_folder.Why;
  EXPECT_EQ(Text(dir_ / "bests"), "in the way");
  // The file has to go before KeepBest, which needs a folder of that name.
  fs::remove(dir_ / "bests");

  // The disk fills half-way through the new file.
  KeepBest(kLevel, 100);
  const std::string before = Text(FileOf(kLevel));
  TPersonalBests bests = Store();
  // The long line of '#' is a comment to the script reader, so the run is still a valid one of 50
  // ticks and gets as far as being written, but its file passes the 1000 bytes allowed below. The
  // best of 100 ticks already there is far smaller.
  const std::string long_run = RunText(kLevel, 50) + std::string(4000, '#') + "\n";
  TOfferResult cut;
  {
    // The limit lives only in this block, so it covers the offer and is gone before the results
    // are examined. Where there is no such limit the skip ends the test here, with the first half
    // already run.
    const std::unique_ptr<test::TFileSizeLimit> limit = test::LimitFileSize(1000);
    if (!limit) GTEST_SKIP() << "this system cannot limit a file's size";
    TCheck agrees_50{50};
    cut = bests.Offer(kLevel, long_run, 50, agrees_50.Function());
  }
  EXPECT_EQ(cut.Outcome, TOfferOutcome::NotKept);
  EXPECT_NE(cut.Why.find("the new best is not kept: cannot write '"), std::string::npos) << cut.Why;
  EXPECT_EQ(Text(FileOf(kLevel)), before);
  EXPECT_EQ(Entries(), std::set<std::string>{kLevel + ".rec"}) << "the part written is gone";
  // The faster run passed its check but did not reach the disk, so memory must not run ahead of
  // the file.
  EXPECT_EQ(bests.Best(kLevel)->Ticks, 100u) << "the store keeps what the disk holds";
}

TEST_F(PersonalBestsTest, ClearingRemovesEveryBestAndNothingElse) {
  KeepBest(kLevel, 100);
  KeepBest(kOtherLevel, 200);
  Write(dir_ / "bests" / "notes.txt", "mine");
  TPersonalBests bests = Store();
  ASSERT_EQ(bests.All().size(), 2u);
  said_.clear();

  const TPersonalBests::TResetResult reset = bests.Reset();
  EXPECT_EQ(reset.Removed, 2u);
  EXPECT_EQ(reset.LeftAlone, 1u);
  EXPECT_EQ(reset.Failed, 0u);
  EXPECT_TRUE(bests.All().empty());
  EXPECT_FALSE(bests.Best(kLevel));
  EXPECT_EQ(Entries(), std::set<std::string>{"notes.txt"});
  EXPECT_TRUE(Store().All().empty());

  // A new best after clearing is kept as the first one was.
  TCheck agrees{150};
  // 150 ticks is slower than the 100 cleared above, so being kept shows that Reset forgot the old
  // time in memory as well as on disk.
  EXPECT_EQ(bests.Offer(kLevel, RunText(kLevel, 150), 150, agrees.Function()).Outcome,
            TOfferOutcome::Kept);
}

}  // namespace
}  // namespace stickpuff::replay
