// The game's recordings and traces (--record, --play, --trace) on headless back
// ends: the script writer, playback, the session around the real form, and
// that the replay tool reads a recording back into the very trace the game wrote.

#include "replay/game_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/platform_services.h"
#include "app/version.h"
#include "clouds/random.h"
#include "engine/dx_input.h"
#include "engine/dx_sound.h"
#include "engine/platform_interfaces.h"
#include "player/player_state.h"
#include "replay/replay_script.h"
#include "replay/scripted_input.h"
#include "replay/tick_tap.h"
#include "replay_cli.h"
#include "support/run_program.h"
#include "world/level.h"

namespace stickpuff::replay {
namespace {

namespace fs = std::filesystem;

fs::path FreshDirectory(const std::string& name) {
  // The process id keeps test programs running at the same time apart. A directory left by an
  // earlier run under the same name is emptied first, and removing it afterwards is up to the
  // caller.
  const fs::path dir = fs::temp_directory_path() / ("stickpuff-recording-test-" +
                                                    std::to_string(test::ProcessId()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Read in binary so that line ends are compared as written. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- the script writer and the cursor ---------------------------------------

TEST(ScriptWriter, InputsTextListsTheHeldLettersInOneOrder) {
  // TInputs is filled in the order left, right, jump, fart, and the letters come out in that order
  // too; "-" stands for nothing held, so a line never lacks its second field.
  const struct {
    TInputs inputs;
    const char* text;
  } cases[] = {{{}, "-"},
               {{true, false, false, false}, "L"},
               {{false, true, true, false}, "RJ"},
               {{false, false, false, true}, "F"},
               {{true, true, true, true}, "LRJF"}};
  for (const auto& c : cases) {
    EXPECT_EQ(InputsText(c.inputs), c.text);
    TScriptEntry entry;
    ASSERT_TRUE(ParseScriptLine("1 " + InputsText(c.inputs), 1, entry));
    EXPECT_EQ(entry.Inputs, c.inputs) << c.text << " reads back";
  }
}

TEST(ScriptWriter, EachRunIsOnDiskAsSoonAsItEndsAndTheLastOneOnFinish) {
  const fs::path dir = FreshDirectory("writer");
  const fs::path path = dir / "run.txt";
  // This stream stays open while FileText reads the file through another one, so text only shows
  // up there once the writer has flushed it.
  std::ofstream file(path, std::ios::binary);
  TScriptWriter writer(file, "run.txt");
  writer.Comment("stickpuff test");
  const TInputs right{false, true, false, false};
  const TInputs jump{false, true, true, false};
  for (int i = 0; i < 3; ++i) writer.Add(right);
  EXPECT_EQ(FileText(path), "# stickpuff test\n") << "the run under way is not written yet";
  writer.Add(jump);
  EXPECT_EQ(FileText(path), "# stickpuff test\n3 R\n") << "written and flushed when it ends";
  // The same inputs as the frame before lengthen the run to 2; the empty frame then ends it, and
  // the one after ends the run of 1.
  writer.Add(jump);
  writer.Add({});
  writer.Add(right);
  EXPECT_EQ(FileText(path), "# stickpuff test\n3 R\n2 RJ\n1 -\n");
  writer.Finish();
  EXPECT_EQ(FileText(path), "# stickpuff test\n3 R\n2 RJ\n1 -\n1 R\n");
  // A second Finish has no run left to write, so the file and the count of 3 + 2 + 1 + 1 = 7
  // frames stay as they are.
  writer.Finish();
  EXPECT_EQ(writer.FramesAdded(), 7u);
  EXPECT_EQ(FileText(path), "# stickpuff test\n3 R\n2 RJ\n1 -\n1 R\n") << "nothing twice";

  std::ifstream back(path);
  const std::vector<TScriptEntry> script = ReadScript(back);
  EXPECT_EQ(TotalFrames(script), 7u);
  back.close();
  file.close();  // Windows removes no file that is open
  fs::remove_all(dir);
}

TEST(ScriptWriter, AFailingStreamIsReportedByName) {
  std::ostringstream out;
  // With badbit set every write fails. The single Add only opens a run, so the failure comes to
  // light in Finish, which has to write it.
  out.setstate(std::ios::badbit);
  TScriptWriter writer(out, "'full.txt'");
  writer.Add({});
  try {
    writer.Finish();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    // rfind with position 0 matches only at the start, so this checks a prefix and leaves the rest
    // of the message open.
    EXPECT_EQ(std::string(error.what()).rfind("cannot write 'full.txt'", 0), 0u) << error.what();
  }
}

TEST(ScriptCursor, GivesEveryFrameOfEveryEntryThenNothing) {
  TScriptCursor cursor(
      {{2, {true, false, false, false}}, {1, {}}, {3, {false, false, true, true}}});
  std::string frames;
  while (const std::optional<TInputs> inputs = cursor.Next()) frames += InputsText(*inputs) + " ";
  EXPECT_EQ(frames, "L L - JF JF JF ");
  EXPECT_FALSE(cursor.Next().has_value()) << "and stays ended";
  EXPECT_FALSE(TScriptCursor({}).Next().has_value());
}

// ---- the real form with a session -------------------------------------------

// Live input a test sets: held keys by virtual-key code, and a joystick.
class TLiveKeyboard final : public engine::IKeyboardSource {
 public:
  bool KeyDown(uint32_t virtual_key) override {
    // Counts every question, whatever the answer, so a test can tell that the live keyboard was
    // consulted at all.
    ++asked;
    return (virtual_key == TScriptedKeyboard::KeyLeft && held.Left) ||
           (virtual_key == TScriptedKeyboard::KeyRight && held.Right) ||
           (virtual_key == TScriptedKeyboard::KeyJump && held.Jump) ||
           (virtual_key == TScriptedKeyboard::KeyFart && held.Fart);
  }
  TInputs held;
  int asked = 0;
};
class TLiveJoystick final : public engine::IJoystickSource {
 public:
  engine::TJoystickReading Read() override {
    // The count lets the playback test show that the live stick is left alone until the recording
    // has ended.
    ++read;
    return reading;
  }
  engine::TJoystickReading reading;
  int read = 0;
};

// One live step: `frames` ticks with these keys held and this joystick reading.
struct TLiveStep {
  uint64_t frames;
  TInputs keys;
  engine::TJoystickReading stick;
};

// The real form on headless back ends, its input through a session, ticked 16 ms apart.
class TSessionGame {
 public:
  explicit TSessionGame(const TSessionFiles& files,
                        const world::TLevel& level = world::BuiltInLevel()) {
    // World, player state and random seed are globals that outlive a game, so each one starts by
    // resetting them; otherwise a second game in the same test would carry on from the first and
    // its trace would differ.
    world::ResetWorld();
    player::ResetPlayerState();
    clouds::RandSeed = 0;
    // The session comes before the services because they are given its keyboard and joystick,
    // which stand between the live devices and the form.
    session_ = std::make_unique<TGameSession>(files, level, keyboard, joystick);
    services_ = std::make_unique<app::TPlatformServices>(app::TPlatformServices{
        clock_, presenter_, font_, session_->Keyboard(), session_->Joystick(), &no_sound_});
    form_ = std::make_unique<app::TForm1>(*services_);
    form_->Level = level;
    tap_ = std::make_unique<TTickTap>(*form_);
    // Attached before the form is shown and before Run advances the clock, so recording and trace
    // begin with tick 1.
    session_->Run().Attach(*form_, *tap_);
    form_->Show();
  }
  ~TSessionGame() {
    // The form goes first because it uses the session's devices through the services, and the tap
    // and the session hooked to it follow.
    form_.reset();
    tap_.reset();
    session_.reset();
  }

  // Backspace, between two ticks.
  void PressBackspace() { form_->FormKeyDown(app::VK_BACK, {}); }

  // Inputs change only between ticks, and those of the last step stay held after Run returns,
  // which lets a test look at the form's input afterwards.
  void Run(const std::vector<TLiveStep>& steps) {
    for (const TLiveStep& step : steps) {
      keyboard.held = step.keys;
      joystick.reading = step.stick;
      for (uint64_t i = 0; i < step.frames; ++i) {
        // Each advance of 16 ms followed by one Check gives one tick, so the frames of a step are
        // also its lines in the trace.
        clock_.Advance(16);
        form_->DXTimer1.Check();
      }
    }
  }
  TGameSession& Session() { return *session_; }
  app::TForm1& Form() { return *form_; }

  // Declared ahead of the session so that both devices exist before it takes them and are still
  // there when it goes.
  TLiveKeyboard keyboard;
  TLiveJoystick joystick;

 private:
  engine::TManualClock clock_;
  engine::TNullPresenter presenter_;
  engine::TNullFontRasterizer font_;
  engine::TNoAudioDevice no_sound_;
  std::unique_ptr<TGameSession> session_;
  std::unique_ptr<app::TPlatformServices> services_;
  std::unique_ptr<app::TForm1> form_;
  std::unique_ptr<TTickTap> tap_;
};

std::string ReplayToolTrace(const fs::path& recording) {
  std::ifstream in(recording);
  std::ostringstream out;
  std::ostringstream err;
  // Runs the tool's entry point inside the test with the recording as its standard input; a
  // failing status is reported along with what the tool wrote to its error stream.
  const int status = ReplayMain({"--trace"}, in, out, err);
  EXPECT_EQ(status, 0) << err.str();
  return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the line end, and a final one adds no empty line, so the number of lines equals
  // the number of ticks traced.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

engine::TJoystickReading Stick(int32_t x, uint32_t buttons) {
  engine::TJoystickReading reading;
  // Marked as attached, unlike the default reading used in steps that leave the stick alone.
  reading.Attached = true;
  reading.X = x;
  reading.Buttons = buttons;
  return reading;
}

// A stretch of play that walks, scrolls, jumps, farts and turns, partly with
// the joystick: 30 + 80 + 25 + 50 + 60 + 45 + 70 = 360 ticks.
const std::vector<TLiveStep> kLivePlay = {
    {30, {}, {}},
    {80, {false, true, false, false}, {}},
    {25, {false, true, true, false}, {}},
    {50, {}, Stick(0, 0b10)},  // joystick button 2: fart
    {60, {}, {}},
    {45, {}, Stick(-700, 0)},  // stick pushed left beyond the dead zone
    {70, {false, false, true, false}, Stick(300, 0b1)},
};

class RecordingSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so tests of this fixture never share files.
    dir_ = FreshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// The built-in level's fingerprint, as every recording made on it names it:
// if it changed, recordings made before would be refused.
constexpr const char* kBuiltInLevelDigest =
    "29c0337a6d3f8d761637b8ca89d57cb1bcf6b8be1b99555d8b16584e6d31a0d8";

TEST_F(RecordingSession, RecordsEveryTicksActionsAndTheToolReplaysTheSameTrace) {
  const fs::path recording = dir_ / "rec.txt";
  const fs::path trace = dir_ / "trace.txt";
  {
    // The files are given in the order recording to write, recording to play, trace to write. The
    // inner scope closes the game before they are read.
    TSessionGame game({recording, std::nullopt, trace});
    game.Run(kLivePlay);
    game.Session().Finish();
  }
  // Keyboard and stick end up as one set of letters: button 2 gives F, -700 gives L, and the last
  // step gives only J, as both devices ask for a jump and a stick at 300 does not count as right.
  EXPECT_EQ(FileText(recording), std::string("# stickpuff ") + app::kVersion +
                                     " recording: '<ticks> <inputs held>' a line; stickpuff "
                                     "--play or stickpuff-replay read it\n"
                                     "# level sha256:" +
                                     kBuiltInLevelDigest +
                                     " classic\n"
                                     "30 -\n80 R\n25 RJ\n50 F\n60 -\n45 L\n70 J\n")
      << "the joystick's actions are recorded as the actions they are";
  const std::string game_trace = FileText(trace);
  const std::vector<std::string> lines = Lines(game_trace);
  ASSERT_EQ(lines.size(), 360u);
  EXPECT_EQ(lines.front().rfind("frame=1 ", 0), 0u) << lines.front();
  EXPECT_NE(game_trace.find("snd=jump"), std::string::npos);
  EXPECT_NE(game_trace.find("clouds=1 "), std::string::npos) << "the fart released a cloud";
  // Comparing the whole text makes the tool's run agree with the game's in every field of all 360
  // ticks.
  EXPECT_EQ(ReplayToolTrace(recording), game_trace);
}

TEST_F(RecordingSession, PlaybackIgnoresLiveInputUntilTheRecordingEndsThenLiveTakesOver) {
  const fs::path recording = dir_ / "rec.txt";
  const fs::path first_trace = dir_ / "first.txt";
  {
    TSessionGame game({recording, std::nullopt, first_trace});
    game.Run(kLivePlay);
    game.Session().Finish();
  }
  const fs::path again = dir_ / "again.txt";
  const fs::path second_trace = dir_ / "second.txt";
  {
    // Plays the first recording while writing a new one, so the new file should hold the played
    // ticks followed by the live ones.
    TSessionGame game({again, recording, second_trace});
    EXPECT_TRUE(game.Session().Playing());
    // Everything held live while the recording plays: none of it may count.
    game.Run({{360, {true, true, true, true}, Stick(1000, 0b11)}});
    // The session learns that the script has run out only when the next tick asks for inputs, so
    // it still counts as playing here.
    EXPECT_TRUE(game.Session().Playing()) << "the last recorded tick has just run";
    const int joystick_reads = game.joystick.read;
    EXPECT_EQ(joystick_reads, 0) << "the live joystick is not read during playback";
    // These 1 + 20 + 15 = 36 live ticks follow the 360 played, which makes the 396 lines expected
    // below.
    game.Run({{1, {}, {}}, {20, {false, false, false, true}, {}}, {15, {}, Stick(-1000, 0)}});
    EXPECT_FALSE(game.Session().Playing());
    EXPECT_GT(game.joystick.read, joystick_reads) << "live input after the recording";
    game.Session().Finish();
  }
  const std::vector<std::string> first = Lines(FileText(first_trace));
  const std::vector<std::string> second = Lines(FileText(second_trace));
  ASSERT_EQ(second.size(), 396u);
  EXPECT_EQ(std::vector<std::string>(second.begin(), second.begin() + 360), first)
      << "playback gives the recorded run's trace, tick for tick";
  // Recording while playing: the played ticks, then the live ones.
  const std::string recorded = FileText(again);
  EXPECT_NE(recorded.find("\n30 -\n80 R\n25 RJ\n50 F\n60 -\n45 L\n70 J\n1 -\n20 F\n15 L\n"),
            std::string::npos)
      << recorded;
  EXPECT_EQ(ReplayToolTrace(again), FileText(second_trace));
}

// The trace lines without their frame numbers, which count on across a restart.
std::vector<std::string> WithoutFrameNumbers(std::vector<std::string> lines) {
  // Cuts everything before the first space: "frame=361 ..." and "frame=1 ..." then start alike and
  // can be compared. A line without a space would become empty.
  for (std::string& line : lines) line.erase(0, line.find(' '));
  return lines;
}

TEST_F(RecordingSession, ARestartPlaysAsANewGameAndReplaysExactly) {
  const fs::path recording = dir_ / "rec.txt";
  const fs::path trace = dir_ / "trace.txt";
  {
    TSessionGame game({recording, std::nullopt, trace});
    // Walked, scrolled, farted (the random source moved on), then started again.
    game.Run(kLivePlay);
    game.PressBackspace();
    game.Run(kLivePlay);
    game.Session().Finish();
  }
  const fs::path fresh_trace = dir_ / "fresh.txt";
  {
    // A game that was never restarted, played with the same steps, gives the trace that the second
    // half has to match.
    TSessionGame fresh({std::nullopt, std::nullopt, fresh_trace});
    fresh.Run(kLivePlay);
    fresh.Session().Finish();
  }
  const std::vector<std::string> lines = Lines(FileText(trace));
  const std::vector<std::string> fresh = Lines(FileText(fresh_trace));
  ASSERT_EQ(lines.size(), 720u);
  EXPECT_EQ(lines[360].rfind("frame=361 ", 0), 0u) << "ticks count on";
  EXPECT_EQ(WithoutFrameNumbers({lines.begin() + 360, lines.end()}), WithoutFrameNumbers(fresh))
      << "after a restart the game plays as it did from its start";
  EXPECT_NE(FileText(recording).find("\n70 J\nrestart\n30 -\n"), std::string::npos)
      << FileText(recording);
  EXPECT_EQ(ReplayToolTrace(recording), FileText(trace)) << "the tool restarts where the game did";

  // Playing it back restarts at the same tick, and Backspace pressed meanwhile is ignored.
  const fs::path replayed = dir_ / "replayed.txt";
  {
    TSessionGame game({std::nullopt, recording, replayed});
    game.Run({{100, {}, {}}});
    // Pressed after tick 100, where the recording has no restart. Had it counted, the trace would
    // differ from there on; the real restart still comes after tick 360.
    game.PressBackspace();
    game.Run({{620, {}, {}}});
    game.Session().Finish();
  }
  EXPECT_EQ(FileText(replayed), FileText(trace));
}

TEST_F(RecordingSession, ARecordingIsPlayedOnlyOnTheLevelItWasMadeOn) {
  world::TLevel other = world::BuiltInLevel();
  other.Name = "flat";
  // A single changed cell gives the level another fingerprint, and the new name lets the refusal
  // messages tell the two levels apart.
  other.Cells[40][10] = 3;
  const fs::path on_builtin = dir_ / "builtin.txt";
  const fs::path on_other = dir_ / "other.txt";
  for (const auto& [path, level] :
       {std::pair{on_builtin, world::BuiltInLevel()}, {on_other, other}}) {
    TSessionGame game({path, std::nullopt, std::nullopt}, level);
    game.Run({{10, {false, true, false, false}, {}}});
    game.Session().Finish();
  }
  const fs::path old_recording = dir_ / "old.txt";  // from before recordings named their level
  // Has the recording header but no level line, and is therefore taken as made on the classic
  // level: it plays there and is refused on the other.
  std::ofstream(old_recording, std::ios::binary)
      << "# stickpuff 1.0.0 recording: '<ticks> <inputs held>' a line\n10 R\n";
  const fs::path by_hand = dir_ / "hand.txt";
  // Has neither a recording header nor a level line, so there is nothing to check it against and
  // it plays on whichever level is loaded.
  std::ofstream(by_hand, std::ios::binary) << "# walk a little\n10 R\n";
  const struct {
    fs::path recording;
    const world::TLevel& level;
    const char* refusal;  // null: played
  } cases[] = {
      {on_builtin, world::BuiltInLevel(), nullptr},
      {on_other, other, nullptr},
      {on_builtin, other,
       "was recorded on the level 'classic' (sha256 29c0337a6d3f...), not on "
       "the level 'flat'"},
      {on_other, world::BuiltInLevel(), "was recorded on the level 'flat'"},
      {old_recording, world::BuiltInLevel(), nullptr},
      {old_recording, other, "was recorded on the level 'classic'"},
      {by_hand, other, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recording.filename().string() + " on " + c.level.Name);
    engine::TNoKeyboard keys;
    engine::TNoJoystick stick;
    try {
      TGameSession session({std::nullopt, c.recording, std::nullopt}, c.level, keys, stick);
      // Reached only if the session accepted the recording, so the case must expect no refusal;
      // the handler below makes the opposite check.
      EXPECT_EQ(c.refusal, nullptr) << "played";
    } catch (const ESessionError& error) {
      ASSERT_NE(c.refusal, nullptr) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.recording.string()), std::string::npos);
    }
  }
}

TEST(ScriptReader, RestartAndLevelLinesAreReadAndCheckedLikeTheRest) {
  std::istringstream good("# stickpuff 1.0.0 recording: x\n# level sha256:" + std::string(64, 'a') +
                          " my level\n3 R\nrestart\nrestart # twice\n2 -\n");
  TScriptHeader header;
  const std::vector<TScriptEntry> script = ReadScript(good, &header);
  EXPECT_TRUE(header.IsRecording);
  ASSERT_TRUE(header.Level.has_value());
  EXPECT_EQ(header.Level->Digest, std::string(64, 'a'));
  EXPECT_EQ(header.Level->Name, "my level");
  // Only the 3 and the 2 count; a restart takes up no frame.
  EXPECT_EQ(TotalFrames(script), 5u);
  TScriptCursor cursor(script);
  std::string steps;
  // Restarts are taken before Next is asked for inputs, and in an inner loop because two can
  // follow each other. They belong ahead of the frame after them, so both appear between the third
  // R and the first "-".
  while (true) {
    while (cursor.TakeRestart()) steps += "restart ";
    const std::optional<TInputs> inputs = cursor.Next();
    if (!inputs) break;
    steps += InputsText(*inputs) + " ";
  }
  EXPECT_EQ(steps, "R R R restart restart - - ");

  const struct {
    const char* text;
    const char* complaint;
  } bad[] = {
      {"restart now\n", "line 1: unexpected 'now' after 'restart'"},
      {"# level sha256:abc name\n", "line 1: the level line is not"},
      {"# level sha256:"
       "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA x\n",
       "line 1: the level line is not"},
  };
  for (const auto& c : bad) {
    std::istringstream in(c.text);
    TScriptHeader ignored;
    try {
      ReadScript(in, &ignored);
      ADD_FAILURE() << c.text;
    } catch (const EScriptError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(c.complaint, 0), 0u) << error.what();
    }
  }
}

TEST_F(RecordingSession, WithoutFilesTheLiveDevicesDriveTheGameUntouched) {
  TSessionGame game({});
  EXPECT_FALSE(game.Session().Playing());
  // Right comes from the keyboard and jump from the stick's first button, so the two checks below
  // need both live devices to reach the form.
  game.Run({{5, {false, true, false, false}, Stick(0, 0b1)}});
  EXPECT_TRUE(game.Form().DXInput1.InputRight());
  EXPECT_TRUE(game.Form().DXInput1.InputJump());
  EXPECT_GT(game.keyboard.asked, 0);
  EXPECT_NO_THROW(game.Session().Finish());
}

TEST_F(RecordingSession, UnusableFilesAreRefusedBeforeAnyTickAndNothingIsOverwritten) {
  const fs::path good = dir_ / "good.txt";
  std::ofstream(good, std::ios::binary) << "5 R\n";
  const fs::path bad = dir_ / "bad.txt";
  std::ofstream(bad, std::ios::binary) << "# made by hand\n5 R\n\n3 RX\n";
  const fs::path missing_dir = dir_ / "no-such-dir" / "f.txt";
  const struct {
    const char* what;
    TSessionFiles files;
    std::string complaint;
  } cases[] = {
      {"a recording that does not exist",
       {std::nullopt, dir_ / "missing.txt", std::nullopt},
       "cannot open the recording '" + (dir_ / "missing.txt").string() +
           "': No such file or directory"},
      {"a line that cannot be read, by its number",
       {std::nullopt, bad, std::nullopt},
       bad.string() + ": line 4: input 'X' in 'RX' is not one of L, R, J, F"},
      {"a recording that cannot be created",
       {missing_dir, std::nullopt, std::nullopt},
       "cannot create the recording '" + missing_dir.string() + "': No such file or directory"},
      // The system's reason follows: "Is a directory" on Linux, "Permission denied" on Windows.
      {"a trace that cannot be created",
       {std::nullopt, std::nullopt, dir_},
       "cannot create the trace '" + dir_.string() + "': "},
      {"recording over the recording being played",
       {good, good, std::nullopt},
       "--record and --play name the same file '" + good.string() + "'"},
      {"the same file by another spelling",
       {std::nullopt, good, dir_ / "." / "good.txt"},
       "--play and --trace name the same file"},
      {"a trace over a new recording",
       {dir_ / "new.txt", std::nullopt, dir_ / "new.txt"},
       "--record and --trace name the same file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::TNoKeyboard keys;
    engine::TNoJoystick stick;
    try {
      // Every case has to fail inside the constructor, before there is a form or a tick.
      TGameSession session(c.files, world::BuiltInLevel(), keys, stick);
      ADD_FAILURE() << "accepted";
    } catch (const ESessionError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(c.complaint, 0), 0u)
          << "expected: " << c.complaint << "\n  actual: " << error.what();
    }
  }
  // The session that was to record over good.txt while playing it must fail before opening it for
  // writing, as opening would already have emptied it. For the same reason new.txt must not exist.
  EXPECT_EQ(FileText(good), "5 R\n") << "a refused session writes nothing";
  EXPECT_FALSE(fs::exists(dir_ / "new.txt"));
}

// ---- the tap -----------------------------------------------------------------

TEST(TickTap, HooksRunAroundEveryTickAlsoOneThatFails) {
  world::ResetWorld();
  player::ResetPlayerState();
  clouds::RandSeed = 0;
  engine::TManualClock clock;
  engine::TNullPresenter presenter;
  engine::TNullFontRasterizer font;
  TScriptedKeyboard keys;
  engine::TNoJoystick stick;
  app::TPlatformServices services{clock, presenter, font, keys, stick};
  app::TForm1 form(services);
  int tick_calls = 0;
  // Replaces the handler before the tap is made, so the tap's hooks surround this one, including
  // the tick in which it throws.
  form.DXTimer1.OnTimer = [&](uint32_t lag) {
    ++tick_calls;
    // Thrown before the form's own handler is called, so the second tick starts no sound even
    // though jump is still held.
    if (tick_calls == 2) throw std::runtime_error("tick 2 fails");
    form.DXTimer1Timer(lag);
  };
  TTickTap tap(form);
  std::string seen;
  const auto before =
      tap.BeforeTick.Add([&](uint64_t tick) { seen += "before " + std::to_string(tick) + ", "; });
  const auto after =
      tap.AfterTick.Add([&](uint64_t tick) { seen += "after " + std::to_string(tick) + ", "; });
  form.Show();
  keys.Hold({false, false, true, false});  // the jump sound starts in the first tick
  clock.Advance(16);
  form.DXTimer1.Check();
  EXPECT_EQ(tap.SoundsOfTick(), std::vector<std::string>{"jump"});
  clock.Advance(16);
  EXPECT_THROW(form.DXTimer1.Check(), std::runtime_error);
  // The "jump" of the first tick must be gone although the second never got as far as starting a
  // wave, so the list is emptied for each tick.
  EXPECT_TRUE(tap.SoundsOfTick().empty()) << "a tick's sounds are its own";
  clock.Advance(16);
  form.DXTimer1.Check();
  // "after 2" appears even though the exception reached the caller, and the failed tick keeps its
  // number: the next one is 3.
  EXPECT_EQ(seen, "before 1, after 1, before 2, after 2, before 3, after 3, ");
  EXPECT_EQ(tap.Ticks(), 3u);
  EXPECT_EQ(tick_calls, 3);
}

}  // namespace
}  // namespace stickpuff::replay
