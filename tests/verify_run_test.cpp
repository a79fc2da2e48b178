// Checking a run by playing it again: the committed runs across the shipped
// levels finish at their ticks, and a run that is edited, names a level not
// at hand, claims more than a check plays or cannot be read is refused with
// one line that says why. The replay tool's --verify prints the same.

#include "replay/verify_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/level_choice.h"
#include "platform/file_gate.h"
#include "replay/headless_replay.h"
#include "replay/recording_reader.h"
#include "replay_cli.h"
#include "support/shipped_levels.h"
#include "world/level.h"
#include "world/level_digest.h"

namespace stickpuff::replay {
namespace {

namespace fs = std::filesystem;

const fs::path kRuns = STICKPUFF_TEST_RUNS;

// Reads in binary so that no line ending is translated and the text holds the file's own bytes. A
// file that cannot be opened gives an empty string, not an error, so a wrong path shows up later
// as a run that fails its check.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first lines of `text`, up to `size` characters.
std::string Cut(const std::string& text, size_t size) {
  // The search goes backwards from index `size`, and the + 1 keeps the newline it finds, so the
  // text ends on a whole line: "ab\ncd" cut at 4 gives "ab\n". With no newline in reach, npos + 1
  // wraps to 0 and the result is empty.
  return text.substr(0, text.rfind('\n', size) + 1);
}

// Changes the first match only. A `from` that is not there fails the test by name, so a case
// cannot pass merely because its edit never took place.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // EXPECT_NE lets the test go on, and replace would throw on npos, so the text is then returned
  // as it came.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TVerifyOptions ShippedLevels() {
  TVerifyOptions options;
  options.Lookup = [](const TLevelTag& named) -> std::optional<world::TLevel> {
    // Asking for the file first turns an unshipped name into nullopt, which the check reports as
    // an unknown level. Only the name is looked at here: a tag with a wrong digest still gets its
    // level, and finding the mismatch is left to VerifyRun.
    if (!fs::exists(test::kShippedLevels / (named.Name + ".tmx"))) return std::nullopt;
    return test::ShippedLevel(named.Name);
  };
  return options;
}

// The committed run across hills with the line the game now writes (where it
// stands does not matter to a check).
std::string HillsRun() {
  // The newline at the end matters, since several cases append further key lines straight after
  // this text.
  return FileText(kRuns / "hills.rec") + "# finish 1282\n";
}

TEST(VerifyRun, EachCommittedRunFinishesAtItsTickWithOrWithoutAFinishLine) {
  const struct {
    const char* Level;
    uint64_t FinishTick;
  } runs[] = {{"hills", 1282}, {"stairs", 1430}, {"gaps", 1247}, {"peaks", 1665}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.Level);
    const std::string old = FileText(kRuns / (std::string(run.Level) + ".rec"));
    TRunFacts facts;
    const TRunVerdict verdict = VerifyRun(old, ShippedLevels(), &facts);
    EXPECT_EQ(verdict.Fault, TRunFault::None) << verdict.Detail;
    EXPECT_EQ(verdict.FinishTick, run.FinishTick);
    EXPECT_EQ(verdict.LevelName, run.Level);
    // The expected digest is worked out from the level file, so a changed map fails here even if
    // its run still finishes.
    EXPECT_EQ(verdict.LevelDigest, world::LevelDigest(test::ShippedLevel(run.Level)));
    EXPECT_EQ(facts.Restarts, 0u);
    EXPECT_EQ(facts.TryStart, 0u);
    // The ticks counted are those of the whole script, not just those up to the finish: hills
    // plays 1440 ticks and finishes at 1282.
    EXPECT_GT(facts.Ticks, run.FinishTick) << "each run goes on a little after its finish";
    // The same run must also pass once it states its own finish, which shows that the line is
    // optional but compared when present.
    const std::string stated = old + "# finish " + std::to_string(run.FinishTick) + "\n";
    EXPECT_EQ(VerifyRun(stated, ShippedLevels()).Fault, TRunFault::None);
  }
}

TEST(VerifyRun, CountsTheTriesBeforeTheFinishingOneAndWhereItStarted) {
  std::string run = HillsRun();
  // The index just past the level line, so the extra tries go in before the first keys and the
  // level line still reads as before.
  const size_t ticks = run.find("\n", run.find("# level")) + 1;
  // Two abandoned tries: 200 ticks, then 35 + 10 = 45. The finishing try therefore starts after
  // tick 245, and its own 1440 ticks bring the total to 1685.
  run.insert(ticks, "200 R\nrestart\n35 L\n10 -\nrestart\n");
  TRunFacts facts;
  const TRunVerdict verdict = VerifyRun(run, ShippedLevels(), &facts);
  EXPECT_EQ(verdict.Fault, TRunFault::None) << verdict.Detail;
  // The finish would be tick 245 + 1282 = 1527 of the whole script. The run still carries "#
  // finish 1282", so the stated tick has to be counted from the last restart as well.
  EXPECT_EQ(verdict.FinishTick, 1282u) << "the finishing try's own ticks, as the timer counts";
  EXPECT_EQ(facts.Restarts, 2u);
  EXPECT_EQ(facts.TryStart, 245u);
  EXPECT_EQ(facts.Ticks, 245u + 1440u);
}

TEST(VerifyRun, RefusesARunThatDisagreesWithItsReplayOrCannotBeCheckedInOneLine) {
  const std::string run = HillsRun();
  const std::string hills_digest = world::LevelDigest(test::ShippedLevel("hills"));
  // As long as a SHA-256 in hex, so the altered level line still reads as a level line and the
  // refusal is about the digest, not the form.
  const std::string edited_digest = std::string(64, 'a');
  const world::TLevel stairs = test::ShippedLevel("stairs");
  TVerifyOptions on_stairs = ShippedLevels();
  // The options hold a pointer, so `stairs` has to live until the last case has been checked.
  on_stairs.Level = &stairs;
  // Several cases differ only in what decides the fault. A run cut short does not finish, but cut
  // short with a finish line of 90 it counts as edited, because it claims something its replay
  // denies. A billion extra ticks make 1000000000 + 1440 = 1000001440, which can be counted but is
  // too long to play. 18446744073709551615 is 2^64 - 1, so adding it to the 1440 already read
  // overflows 64 bits and the text is no run at all.
  const struct {
    const char* Case;
    std::string Text;
    TVerifyOptions Options;
    TRunFault Fault;
    std::vector<std::string> Detail;  // what the one line must name
  } cases[] = {
      {"a key line changed",
       Replaced(run, "\n6 RJ\n", "\n6 R\n"),
       ShippedLevels(),
       TRunFault::Edited,
       {"finish line says tick 1282", "its replay"}},
      {"the finish line changed",
       Replaced(run, "# finish 1282", "# finish 1200"),
       ShippedLevels(),
       TRunFault::Edited,
       {"1200", "finishes at tick 1282"}},
      {"the level line changed",
       Replaced(run, hills_digest, edited_digest),
       ShippedLevels(),
       TRunFault::Edited,
       {"hills sha256:" + edited_digest, "hills sha256:" + hills_digest}},
      {"another level given",
       run,
       on_stairs,
       TRunFault::Edited,
       {"hills sha256:" + hills_digest, "stairs sha256:"}},
      {"a level not at hand",
       Replaced(run, hills_digest + " hills", edited_digest + " moon"),
       ShippedLevels(),
       TRunFault::UnknownLevel,
       {"moon"}},
      {"stops before the finish",
       Cut(run, 300),
       ShippedLevels(),
       TRunFault::DoesNotFinish,
       {"without reaching the finish"}},
      {"a finish it never reaches",
       Cut(run, 300) + "\n# finish 90\n",
       ShippedLevels(),
       TRunFault::Edited,
       {"90", "does not finish"}},
      {"a line that is no keys", run + "12 Q\n", ShippedLevels(), TRunFault::NotARun, {"line"}},
      {"a finish line without ticks",
       Replaced(run, "# finish 1282", "# finish soon"),
       ShippedLevels(),
       TRunFault::NotARun,
       {"finish"}},
      {"a billion ticks",
       run + "1000000000 R\n",
       ShippedLevels(),
       TRunFault::TooLong,
       {"1000001440 ticks"}},
      {"more ticks than can be counted",
       run + "18446744073709551615 R\n",
       ShippedLevels(),
       TRunFault::NotARun,
       {"2^64"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const TRunVerdict verdict = VerifyRun(c.Text, c.Options);
    EXPECT_EQ(verdict.Fault, c.Fault) << verdict.Detail;
    // The refusal is printed as one line of a report, so the detail must not bring a line break of
    // its own.
    EXPECT_EQ(verdict.Detail.find('\n'), std::string::npos) << verdict.Detail;
    // Each part is searched for separately: their order and the words between them are free to
    // change.
    for (const std::string& part : c.Detail) {
      EXPECT_NE(verdict.Detail.find(part), std::string::npos) << verdict.Detail;
    }
  }
}

TEST(VerifyRun, ATextLongerThanACheckReadsIsRefusedBeforeItIsRead) {
  TVerifyOptions options = ShippedLevels();
  options.MaxBytes = 4096;
  const std::string run = HillsRun();
  // Makes sure that the plain run is under the limit. Otherwise the acceptance below would fail
  // for its size, and the pair would no longer show that the added bytes alone cause the refusal.
  ASSERT_LT(run.size(), 4096u);
  EXPECT_EQ(VerifyRun(run, options).Fault, TRunFault::None);
  // Blank lines would read as nothing at all: the size alone refuses it.
  EXPECT_EQ(VerifyRun(run + std::string(4096, '\n'), options).Fault, TRunFault::TooLong);
}

TEST(VerifyRun, AScriptWithoutALevelLineIsCheckedOnTheLevelGivenElseTheBuiltInOne) {
  std::string script;
  std::istringstream in(HillsRun());
  for (std::string line; std::getline(in, line);) {
    // rfind from position 0 can match only at the start, so this drops the lines beginning with
    // '#'. The finish line goes along with the level line, leaving nothing but keys and no claim
    // to compare.
    if (line.rfind("#", 0) != 0) script += line + "\n";
  }
  const world::TLevel hills = test::ShippedLevel("hills");
  TVerifyOptions on_hills = ShippedLevels();
  on_hills.Level = &hills;
  const TRunVerdict given = VerifyRun(script, on_hills);
  EXPECT_EQ(given.Fault, TRunFault::None) << given.Detail;
  EXPECT_EQ(given.FinishTick, 1282u);
  // Lookup is set here too, but a script without a level line gives it no name to look up, so the
  // check falls back to the built-in level.
  const TRunVerdict built_in = VerifyRun(script, ShippedLevels());
  EXPECT_EQ(built_in.Fault, TRunFault::DoesNotFinish) << "the built-in level has no finish";
  EXPECT_EQ(built_in.LevelName, world::BuiltInLevel().Name);
}

TEST(VerifyRun, NotDrawingLeavesEveryTickAsItWas) {
  const TRecording recording = ReadRecording(FileText(kRuns / "peaks.rec"), "peaks.rec");
  const world::TLevel peaks = test::ShippedLevel("peaks");
  THeadlessOptions drawn;
  // Set before the copy below, so the two option sets differ in Draw alone and any difference in
  // the runs comes from drawing.
  drawn.KeepTrace = true;
  THeadlessOptions undrawn = drawn;
  undrawn.Draw = false;
  const THeadlessRun with = ReplayHeadless(peaks, recording.Script, drawn);
  const THeadlessRun without = ReplayHeadless(peaks, recording.Script, undrawn);
  EXPECT_EQ(without.FinishTick, with.FinishTick);
  // The lengths come first, so a run that stops early is reported as two sizes before the traces
  // are compared.
  ASSERT_EQ(without.Trace.size(), with.Trace.size());
  EXPECT_EQ(without.Trace, with.Trace);
}

// The tool, as a program: its report, its JSON and its exit statuses. (The
// levels beside the tool are found only beside an installed or built tool:
// level_crossing_test.sh checks the committed runs by the level they name.)
TEST(VerifyTool, PrintsTheFinishOrTheRefusalAndExitsZeroOnlyForARunThatFinishes) {
  const fs::path dir = fs::path(::testing::TempDir()) / "stickpuff-verify-tool";
  fs::create_directories(dir);
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before its path is handed to the tool.
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  // Runs the tool inside the test process with empty input. Both output streams end up in `out`,
  // report first, so a check need not know which one a message went to. Each call replaces the
  // earlier text.
  const auto tool = [](std::vector<std::string> args, std::string& out) {
    std::istringstream in;
    std::ostringstream printed;
    std::ostringstream err;
    const int status = ReplayMain(args, in, printed, err);
    out = printed.str() + err.str();
    return status;
  };
  const std::string hills = (test::kShippedLevels / "hills.tmx").string();
  std::string out;
  const std::string good = write("good.rec", HillsRun());
  EXPECT_EQ(tool({"--verify", good, "--level", hills}, out), ExitOk) << out;
  for (const char* line :
       {"game: stickpuff ", "level: hills sha256:", "finish: tick 1282 (0:20.51)", "restarts: 0",
        "finishing try: starts after tick 0", "verdict: finishes"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
  }
  EXPECT_EQ(tool({"--verify", good, "--json", "--level", hills}, out), ExitOk) << out;
  // parse throws on anything after the JSON value. As `out` includes the error stream, this also
  // shows that a good run prints nothing there.
  const nlohmann::json json = nlohmann::json::parse(out);
  EXPECT_EQ(json.at("finished"), true);
  EXPECT_EQ(json.at("finish_tick"), 1282);
  EXPECT_EQ(json.at("level_name"), "hills");

  const std::string edited =
      write("edited.rec", Replaced(HillsRun(), "# finish 1282", "# finish 9"));
  EXPECT_EQ(tool({"--verify", edited, "--level", hills}, out), ExitRefused);
  EXPECT_NE(
      out.find("verdict: edited: its finish line says tick 9, its replay finishes at tick 1282"),
      std::string::npos)
      << out;
  EXPECT_EQ(tool({"--verify", edited, "--json", "--level", hills}, out), ExitRefused);
  const nlohmann::json refused = nlohmann::json::parse(out);
  EXPECT_EQ(refused.at("finished"), false);
  // The plain report names tick 1282 for this same run, but the JSON gives no tick at all when the
  // run is refused, so a reader cannot take it for a result.
  EXPECT_TRUE(refused.at("finish_tick").is_null());
  EXPECT_EQ(refused.at("error"), "edited");

  const std::string short_run = write("short.rec", Cut(FileText(kRuns / "hills.rec"), 300));
  EXPECT_EQ(tool({"--verify", short_run, "--level", hills}, out), ExitDoesNotFinish) << out;
  EXPECT_NE(out.find("finish: none"), std::string::npos) << out;

  // 100 MB of nothing: read no further than a check reads.
  const fs::path huge = dir / "huge.rec";
  // resize_file needs an existing file, so an empty one is made first and then stretched to
  // 104857600 bytes without writing them. No level is passed, as the size is enough for the
  // refusal.
  std::ofstream(huge).close();
  fs::resize_file(huge, 100u << 20);
  EXPECT_EQ(tool({"--verify", huge.string()}, out), ExitRefused) << out;
  EXPECT_NE(out.find("verdict: too long"), std::string::npos) << out;

  // Wrong use is kept apart from a refused run: a file that is not there, --json with no run to
  // verify, and --trace together with --verify all give the bad input status.
  EXPECT_EQ(tool({"--verify", (dir / "missing.rec").string()}, out), ExitBadInput) << out;
  EXPECT_EQ(tool({"--json"}, out), ExitBadInput) << out;
  EXPECT_EQ(tool({"--verify", good, "--trace"}, out), ExitBadInput) << out;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace stickpuff::replay
