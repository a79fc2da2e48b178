// The runs of the web page, on headless back ends: the run kept as it is
// played (what "Save run" downloads), a run opened and played before the
// player takes over, and which level an opened run plays on. The page's own
// test (scripts/test-web.sh) plays them in a browser against the native tool.

#include "replay/kept_run.h"
#include "platform/file_gate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/level_choice.h"
#include "app/platform_services.h"
#include "app/version.h"
#include "clouds/random.h"
#include "engine/dx_sound.h"
#include "engine/platform_interfaces.h"
#include "headless_game.h"
#include "player/player_state.h"
#include "replay/opened_run.h"
#include "replay/recording_level.h"
#include "replay/replay_script.h"
#include "replay/tick_tap.h"
#include "replay_cli.h"
#include "support/shipped_levels.h"
#include "world/level.h"

namespace stickpuff::replay {
namespace {

namespace fs = std::filesystem;

// The real form on headless back ends with a kept run between it and the keys.
class TKeptGame {
 public:
  // World, player state and random seed are shared by the whole process, so each construction
  // resets them and every game starts alike. It also means that a second game pulls the world from
  // under an earlier one: once another is built, read the earlier one's texts but do not play it
  // further.
  explicit TKeptGame(const world::TLevel& level = world::BuiltInLevel()) {
    world::ResetWorld();
    player::ResetPlayerState();
    clouds::RandSeed = 0;
    // The kept run wraps the keys and the joystick, and the services below are given its wrapped
    // versions. The form thus reads its input through the run, which can record the player's keys
    // or put a recording's in their place.
    run_ = std::make_unique<TKeptRun>(keys, joystick_);
    services_ = std::make_unique<app::TPlatformServices>(app::TPlatformServices{
        clock_, presenter_, font_, run_->Keyboard(), run_->Joystick(), &no_sound_});
    form_ = std::make_unique<app::TForm1>(*services_);
    form_->Level = level;
    tap_ = std::make_unique<TTickTap>(*form_);
    run_->Run().Attach(*form_, *tap_);
    run_->Follow(*form_);
    run_->KeepTrace(true);
    // Shown last, when the level is set and the tap, the recorder and the trace are in place, so
    // the first tick is already kept.
    form_->Show();
  }
  // The form goes first, while the tap and the run attached to it still exist. Left to the order
  // of declaration, tap_ would be destroyed before form_.
  ~TKeptGame() {
    form_.reset();
    tap_.reset();
    run_.reset();
  }

  void Frames(int n, const testing::TInputs& inputs = {}) {
    // The held keys are replaced, not added to, so `inputs` is the whole state for these frames
    // and a call without it lets go of everything.
    keys.held.clear();
    if (inputs.Left) keys.held.insert(testing::VK_LEFT);
    if (inputs.Right) keys.held.insert(testing::VK_RIGHT);
    if (inputs.Jump) keys.held.insert(testing::VK_Z);
    if (inputs.Fart) keys.held.insert(testing::VK_X);
    for (int i = 0; i < n; ++i) {
      // Each 16 ms step lets the timer run one tick, so n here is the number of ticks that the
      // recordings and traces below count.
      clock_.Advance(16);
      form_->DXTimer1.Check();
    }
  }
  // Goes straight to the form's key handler and not through `keys`. It runs no tick itself; a
  // recording shows it as a restart line.
  void PressBackspace() { form_->FormKeyDown(app::VK_BACK, {}); }

  TKeptRun& Run() { return *run_; }
  app::TForm1& Form() { return *form_; }

  testing::THeldKeys keys;

 private:
  engine::TManualClock clock_;
  engine::TNullPresenter presenter_;
  engine::TNullFontRasterizer font_;
  engine::TNoAudioDevice no_sound_;
  engine::TNoJoystick joystick_;
  std::unique_ptr<TKeptRun> run_;
  std::unique_ptr<app::TPlatformServices> services_;
  std::unique_ptr<app::TForm1> form_;
  std::unique_ptr<TTickTap> tap_;
};

// The fields are Left, Right, Jump, Fart, in the order of the letters in a recording.
constexpr testing::TInputs kRight{false, true, false, false};
constexpr testing::TInputs kRightJump{false, true, true, false};
constexpr testing::TInputs kFart{false, false, false, true};
constexpr testing::TInputs kEverything{true, true, true, true};

std::string Header(const world::TLevel& level) {
  // Spelled out in full, so a change in the wording of the recorder's two header lines fails these
  // tests. Both lines start with #, which is what lets a script reader pass over them.
  return std::string("# stickpuff ") + app::kVersion +
         " recording: '<ticks> <inputs held>' a line; stickpuff --play or stickpuff-replay "
         "read it\n# level sha256:" +
         LevelTagOf(level).Digest + " " + level.Name + "\n";
}

// The replay tool's trace of `recording`, with these options.
std::string ToolTrace(const std::string& recording, std::vector<std::string> args = {}) {
  // Runs the tool inside the test, with the recording as its standard input. A nonzero result is
  // reported along with the tool's error text. Runs on another level than the built-in one need
  // --level in `args`.
  args.push_back("--trace");
  std::istringstream in(recording);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(ReplayMain(args, in, out, err), 0) << err.str();
  return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A newline at the end adds no empty line, so a trace has exactly as many lines as ticks, and an
  // empty text has none.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<TScriptEntry> BareScript(const std::string& text) {
  // Reads the entries without asking for the header, as for a run whose level the test already
  // knows.
  std::istringstream in(text);
  return ReadScript(in);
}

TEST(KeptRun, IsWhatRecordWritesAtEveryMomentAndReplaysToTheTicksPlayed) {
  TKeptGame game;
  EXPECT_EQ(game.Run().RecordingText(), Header(world::BuiltInLevel())) << "no tick yet";
  game.Frames(30);
  game.Frames(80, kRight);
  game.Frames(25, kRightJump);
  EXPECT_EQ(game.Run().RecordingText(), Header(world::BuiltInLevel()) + "30 -\n80 R\n25 RJ\n")
      << "the run under way is in it, up to the latest tick";
  // The same keys as in the 25 ticks before, so they lengthen that entry to 30 RJ. Had reading the
  // text closed the entry, there would be 25 RJ and 5 RJ.
  game.Frames(5, kRightJump);
  game.Frames(50, kFart);
  game.PressBackspace();
  game.Frames(40, kRight);
  const std::string text = game.Run().RecordingText();
  EXPECT_EQ(text, Header(world::BuiltInLevel()) + "30 -\n80 R\n30 RJ\n50 F\nrestart\n40 R\n")
      << "saving did not cut the run under way in two";
  // 30 + 80 + 30 + 50 + 40 = 230; the restart takes no tick of its own.
  EXPECT_EQ(game.Run().Ticks(), 230u);
  const std::string trace = game.Run().TraceText();
  ASSERT_EQ(Lines(trace).size(), 230u);
  EXPECT_NE(trace.find("snd=jump"), std::string::npos);
  // The space after the 1 keeps a count such as 10 from matching.
  EXPECT_NE(trace.find("clouds=1 "), std::string::npos) << "the fart released a cloud";
  EXPECT_EQ(ToolTrace(text), trace);
}

TEST(KeptRun, AnotherLevelBeginsANewRunAsAFreshGameOnItWouldPlay) {
  const world::TLevel hills = test::ShippedLevel("hills");
  // Played to its end before the second game is built, because building that one resets the world
  // both share. Afterwards only its kept trace is read.
  TKeptGame fresh(hills);
  fresh.Frames(60, kRight);
  fresh.Frames(20, kRightJump);

  TKeptGame game;
  game.Frames(45, kRight);
  game.Frames(10, kFart);
  // By now 55 ticks and a fart have moved the world and the random source on. The equal traces
  // below show that none of it reaches the new run.
  game.Run().PlayLevel(hills);
  EXPECT_EQ(game.Form().Level, hills);
  EXPECT_EQ(game.Run().RecordingText(), Header(hills)) << "nothing of the old level's run";
  EXPECT_EQ(game.Run().TraceText(), "");
  game.Frames(60, kRight);
  game.Frames(20, kRightJump);
  EXPECT_EQ(game.Run().RecordingText(), Header(hills) + "60 R\n20 RJ\n");
  EXPECT_EQ(game.Run().TraceText(), fresh.Run().TraceText());
  EXPECT_EQ(ToolTrace(game.Run().RecordingText(),
                      {"--level", (test::kShippedLevels / "hills.tmx").string()}),
            game.Run().TraceText());
}

// A map with a finish far off and a floor of six cells under the start:
// walking right falls out of the view.
std::string LedgeMap() {
  // Writes 15 rows of 12 cells as CSV. Each cell is followed by a comma except the very last, row
  // 14 column 11, which is followed by a newline. The floor is the cells 0 to 5 of row 10.
  std::string rows;
  for (int row = 0; row < 15; ++row) {
    for (int col = 0; col < 12; ++col) {
      rows += (row == 10 && col <= 5) ? "4" : "0";
      rows += (row == 14 && col == 11) ? "\n" : ",";
    }
    if (row < 14) rows += "\n";
  }
  // With cells of 32, the finish at x 352 is the last column (11 * 32), and its height of 320
  // covers rows 0 to 9, far beyond the end of the floor.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
         "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"12\" height=\"15\" "
         "tilewidth=\"32\" tileheight=\"32\" infinite=\"0\">\n <tileset firstgid=\"1\" "
         "name=\"t\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"60\" columns=\"10\"/>\n"
         " <layer name=\"Ground\" width=\"12\" height=\"15\"><data encoding=\"csv\">\n" +
         rows +
         "</data></layer>\n <objectgroup name=\"Objects\"><object name=\"finish\" x=\"352\" "
         "y=\"0\" width=\"32\" height=\"320\"/></objectgroup>\n</map>\n";
}

TEST(KeptRun, AFallThatEndsATryIsARestartLineThatTheToolAndPlaybackReplay) {
  const fs::path dir = fs::temp_directory_path() / "stickpuff-kept-run-fall";
  fs::create_directories(dir);
  const fs::path map = dir / "ledge.tmx";
  { std::ofstream(map) << LedgeMap(); }
  // The map's stream was closed by the end of its block, so the file is written out in full before
  // it is loaded here.
  const world::TLevel ledge = app::LoadLevel(map.string(), {}, platform::SystemFileGate());
  ASSERT_TRUE(ledge.Finish.has_value());

  TKeptGame game(ledge);
  game.Frames(150, kRight);  // off the ledge, out of the view, and back at the start
  game.Frames(20, kRightJump);
  const std::string recording = game.Run().RecordingText();
  // The newlines on both sides match a line that is nothing but the word restart. The second
  // search starts one character on, so it finds only a further restart.
  const size_t restart = recording.find("\nrestart\n");
  ASSERT_NE(restart, std::string::npos) << recording;
  EXPECT_EQ(recording.find("\nrestart\n", restart + 1), std::string::npos)
      << "one fall, one restart";
  EXPECT_EQ(ToolTrace(recording, {"--level", map.string()}), game.Run().TraceText());

  // Building this game resets the shared world, so the first must be done playing; its texts
  // remain for the comparison.
  TKeptGame replayed(ledge);
  replayed.Run().PlayRecording(ledge, BareScript(recording));
  // 150 + 20 ticks, the length of the recording, with no keys held: whatever moves comes from the
  // recording.
  replayed.Frames(170);
  EXPECT_EQ(replayed.Run().TraceText(), game.Run().TraceText());
  EXPECT_EQ(replayed.Run().RecordingText(), recording) << "played, it records the same run";
  fs::remove_all(dir);
}

TEST(KeptRun, AnOpenedRunPlaysFromItsLevelsStartThenThePlayerGoesOnInTheSameRun) {
  TKeptGame recorded;
  recorded.Frames(20);
  recorded.Frames(70, kRight);
  recorded.Frames(15, kRightJump);
  recorded.PressBackspace();
  recorded.Frames(35, kFart);
  const std::string recording = recorded.Run().RecordingText();
  const std::vector<std::string> recorded_trace = Lines(recorded.Run().TraceText());
  // 20 + 70 + 15 + 35 ticks, the restart adding none.
  ASSERT_EQ(recorded_trace.size(), 140u);

  TKeptGame game;
  game.Frames(50, kRight);  // somewhere else by now, the random source moved on
  game.Frames(5, kFart);
  game.Run().PlayRecording(world::BuiltInLevel(), BareScript(recording));
  EXPECT_TRUE(game.Run().Playing());
  EXPECT_FALSE(game.Form().RestartKeyEnabled);
  // 100 ticks here and 40 below make the recording's 140. The recorded restart falls after tick
  // 105, so the Backspace at 100 would show as an extra restart line if it counted.
  game.Frames(100, kEverything);  // held meanwhile: none of it counts
  game.PressBackspace();          // nor this
  game.Frames(40, kEverything);
  EXPECT_TRUE(game.Run().Playing()) << "the last recorded tick has just run";
  // The recording is found to be over only when a further tick is asked for, so Playing changes
  // with the first of these 12, and that tick already takes the player's keys.
  game.Frames(12, kRight);
  EXPECT_FALSE(game.Run().Playing());
  EXPECT_TRUE(game.Form().RestartKeyEnabled);
  game.Frames(8);

  const std::vector<std::string> trace = Lines(game.Run().TraceText());
  // 140 recorded ticks, then the player's 12 and 8.
  ASSERT_EQ(trace.size(), 160u);
  EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 140), recorded_trace);
  const std::string text = game.Run().RecordingText();
  EXPECT_EQ(text, Header(world::BuiltInLevel()) + "20 -\n70 R\n15 RJ\nrestart\n35 F\n12 R\n8 -\n")
      << "the played ticks, then the player's";
  EXPECT_EQ(ToolTrace(text), game.Run().TraceText());

  // Choosing a level while a run plays hands the game to the player at once.
  game.Run().PlayRecording(world::BuiltInLevel(), BareScript(recording));
  // 10 of 140 ticks, so the recording is well short of its end when the level is chosen.
  game.Frames(10);
  game.Run().PlayLevel(world::BuiltInLevel());
  EXPECT_FALSE(game.Run().Playing());
  EXPECT_TRUE(game.Form().RestartKeyEnabled);
  game.Frames(3, kFart);
  // Neither the 10 ticks played back nor the rest of the recording is left in the new run.
  EXPECT_EQ(game.Run().RecordingText(), Header(world::BuiltInLevel()) + "3 F\n");
}

TEST(OpenRun, PlaysOnTheLevelPlayedOrTheShippedLevelItNamesAndRefusesAnyOther) {
  const world::TLevel classic = world::BuiltInLevel();
  const world::TLevel hills = test::ShippedLevel("hills");
  // Differs from the built-in level in its name and in one cell, and it is not among the shipped
  // levels, so it stands for a map the player opened.
  world::TLevel flat = world::BuiltInLevel();
  flat.Name = "flat";
  flat.Cells[40][10] = 3;
  const std::string ticks = "10 R\n5 RJ\n";
  // A run that names its level goes by that level: the one being played, or else a shipped one. An
  // older recording without the level line means the built-in level, even while hills is played; a
  // text without any recording header plays on the current level. The bad line is the fourth
  // because the header takes two. The last row adds 1 to the largest 64-bit count, which must be
  // refused and not wrap to 0.
  const struct {
    const char* what;
    std::string text;
    const world::TLevel& playing;
    const world::TLevel* plays_on;  // null: refused
    const char* refusal;
  } cases[] = {
      {"made on the level played", Header(hills) + ticks, hills, &hills, nullptr},
      {"made on a shipped level", Header(hills) + ticks, classic, &hills, nullptr},
      {"made on the built-in level", Header(classic) + ticks, hills, &classic, nullptr},
      {"from before runs named their level",
       "# stickpuff 1.0.0 recording: '<ticks> <inputs held>' a line\n" + ticks, hills, &classic,
       nullptr},
      {"written by hand", "# walk a little\n" + ticks, flat, &flat, nullptr},
      {"made on an opened map, played on it", Header(flat) + ticks, flat, &flat, nullptr},
      {"made on an opened map", Header(flat) + ticks, hills, nullptr,
       "run.rec was recorded on the level 'flat' (sha256 "},
      {"with a bad line", Header(classic) + "10 R\n5 Q\n", classic, nullptr, "run.rec: line 4: "},
      {"too long to count", "18446744073709551615 R\n1 -\n", classic, nullptr, "run.rec: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      const TOpenedRun run =
          OpenRun(c.text, "run.rec", c.playing, {test::kShippedLevels}, platform::SystemFileGate());
      // Reached only when the run was accepted, so a row that expects a refusal fails here. The
      // catch below makes the opposite check.
      ASSERT_NE(c.plays_on, nullptr) << "played on " << run.Level.Name;
      EXPECT_EQ(LevelTagOf(run.Level).Digest, LevelTagOf(*c.plays_on).Digest)
          << "played on " << run.Level.Name;
      // Tells the caller whether opening the run means leaving the level being played; the digests
      // decide it, not the names.
      EXPECT_EQ(run.OtherLevel, LevelTagOf(c.playing).Digest != LevelTagOf(*c.plays_on).Digest);
      EXPECT_EQ(TotalFrames(run.Script), 15u);
    } catch (const std::runtime_error& error) {
      // Must stop the test on a mismatch: an accepted row has a null refusal, which the next line
      // could not use.
      ASSERT_EQ(c.plays_on, nullptr) << error.what();
      // Finding the text at position 0 makes this a test of the beginning only, so the digest and
      // the rest of the message may vary.
      EXPECT_EQ(std::string(error.what()).rfind(c.refusal, 0), 0u) << error.what();
    }
  }
}

TEST(KeptRun, StatesItsFirstFinishRightAfterTheFinishingTickAndOldReadersStillPlayIt) {
  // The committed run across hills, played by hand: it finishes at tick 1282
  // and goes on a little.
  std::ifstream file(fs::path(STICKPUFF_TEST_RUNS) / "hills.rec");
  std::stringstream committed;
  committed << file.rdbuf();
  std::string body = committed.str();
  // Cuts everything up to and including the line that starts with "# level", since the expected
  // text begins with a header made for the level as it is now.
  body.erase(0, body.find('\n', body.find("# level")) + 1);  // the ticks, without the header
  const world::TLevel hills = test::ShippedLevel("hills");
  TKeptGame game(hills);
  std::string expected = Header(hills);
  uint64_t ticks = 0;
  for (const TScriptEntry& entry : BareScript(body)) {
    const testing::TInputs inputs{entry.Inputs.Left, entry.Inputs.Right, entry.Inputs.Jump,
                                  entry.Inputs.Fart};
    const std::string keys = " " + InputsText(entry.Inputs) + "\n";
    // The entry passes over the finishing tick, so the recorder is expected to split it. An entry
    // of 20 that starts after 1270 ticks would become 12, the finish line, then 8 with the same
    // keys.
    if (ticks < 1282 && ticks + entry.Frames > 1282) {
      // The finishing tick ends a line of its own; the same keys go on after it.
      game.Frames(static_cast<int>(1282 - ticks), inputs);
      game.Frames(static_cast<int>(ticks + entry.Frames - 1282), inputs);
      expected += std::to_string(1282 - ticks) + keys + "# finish 1282\n" +
                  std::to_string(ticks + entry.Frames - 1282) + keys;
    } else {
      game.Frames(static_cast<int>(entry.Frames), inputs);
      expected += std::to_string(entry.Frames) + keys;
      // An entry that ends exactly on the finishing tick needs no split; the finish line simply
      // follows it.
      if (ticks + entry.Frames == 1282) expected += "# finish 1282\n";
    }
    ticks += entry.Frames;
  }
  ASSERT_EQ(game.Form().FinishTick(), 1282u);
  // The expected text gains a restart and 10 more ticks but no second finish line.
  game.PressBackspace();  // again, and only the first finish is stated
  game.Frames(10, kRight);
  expected += "restart\n10 R\n";
  const std::string text = game.Run().RecordingText();
  EXPECT_EQ(text, expected);
  TScriptHeader header;
  std::istringstream in(text);
  // Given a header to fill, the reader picks the finish out of its # line, while the calls without
  // one take only the entries.
  ReadScript(in, &header);
  EXPECT_EQ(header.StatedFinish, 1282u);
  EXPECT_EQ(ToolTrace(text, {"--level", (test::kShippedLevels / "hills.tmx").string()}),
            game.Run().TraceText())
      << "the replay tool plays it as before";
}

}  // namespace
}  // namespace stickpuff::replay
