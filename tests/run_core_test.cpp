// What every front end shares about a run: events heard by every listener,
// one reader of recordings, and a run replayed headless as a library call.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/level_choice.h"
#include "app/listeners.h"
#include "headless_game.h"
#include "platform/file_gate.h"
#include "replay/headless_replay.h"
#include "replay/recording_level.h"
#include "replay/recording_reader.h"
#include "replay/replay_script.h"
#include "replay/trace_line.h"
#include "replay_cli.h"
#include "support/shipped_levels.h"
#include "world/level.h"

namespace stickpuff {
namespace {

namespace fs = std::filesystem;

// A run on "hills" with a restart in it, as the game records one.
std::string HillsRun(const world::TLevel& hills) {
  // Only the header comes from the writer, which ties the run to this level; the entries are added
  // by hand. They make 75 + 20 + 30 + 40 + 60 = 225 ticks in six entries, as the restart is an
  // entry that takes no tick.
  std::ostringstream out;
  replay::TScriptWriter writer(out, "the run");
  replay::WriteRecordingHeader(writer, hills);
  return out.str() + "75 R\n20 RJ\n30 RF\nrestart\n40 L\n60 RJF\n";
}

// ---- listeners ---------------------------------------------------------------

TEST(Listeners, EveryListenerHearsInOrderUntilItsSubscriptionGoes) {
  // Three ways for a subscription to end or live on are tried between the notifications:
  // destroyed, moved and cancelled. The letter names the listener and the number the notification,
  // so the one string shows both who heard and in what order.
  app::TListeners<int> event;
  std::string heard;
  auto first = event.Add([&](int n) {
    heard += 'a';
    heard += std::to_string(n);
    heard += ' ';
  });
  // Held in an optional so that reset() can destroy the subscription in mid-test; its destructor
  // alone has to take the listener off.
  std::optional<app::TListeners<int>::TSubscription> second = event.Add([&](int n) {
    heard += 'b';
    heard += std::to_string(n);
    heard += ' ';
  });
  auto third = event.Add([&](int n) {
    heard += 'c';
    heard += std::to_string(n);
    heard += ' ';
  });
  event.Notify(1);
  second.reset();
  event.Notify(2);
  // The listener must follow the subscription to its new holder: 'a3' is still heard, and
  // cancelling the new holder then silences it, which leaves c4 alone at the end.
  auto moved = std::move(first);
  event.Notify(3);
  moved.Cancel();
  event.Notify(4);
  EXPECT_EQ(heard, "a1 b1 c1 a2 c2 a3 c3 c4 ");
}

TEST(Listeners, ListenersMayComeAndGoWhileTheEventIsHeard) {
  app::TListeners<> event;
  std::string heard;
  // Both start out empty and are declared before the first listener, because that listener refers
  // to them and fills or cancels them while the event is being notified.
  app::TListeners<>::TSubscription second;
  app::TListeners<>::TSubscription added;
  auto first = event.Add([&] {
    heard += "a ";
    second.Cancel();                              // not heard from now on, this time included
    added = event.Add([&] { heard += "new "; });  // first heard next time
  });
  second = event.Add([&] { heard += "b "; });
  event.Notify();
  EXPECT_EQ(heard, "a ");
  heard.clear();
  // The first listener would add another "new" listener each time it ran, so it is taken off to
  // leave just the one added during the first notification.
  first.Cancel();
  event.Notify();
  EXPECT_EQ(heard, "new ");
}

TEST(Listeners, ASubscriptionMayOutliveItsEvent) {
  // The optional lets the event be destroyed while its subscription is still held, against the
  // usual order of locals.
  std::optional<app::TListeners<>> event(std::in_place);
  int heard = 0;
  auto subscription = event->Add([&] { ++heard; });
  event->Notify();
  event.reset();
  subscription.Cancel();  // nothing left to leave: no harm done
  EXPECT_EQ(heard, 1);
}

TEST(FormEvents, EveryListenerHearsTheStartRestartsAndFinish) {
  testing::THeadlessGame game;  // shown already: Started has been heard by nobody
  std::string heard;
  // The subscriptions have to be stored: one that is dropped ends at once, and its listener would
  // hear nothing.
  std::vector<app::TListeners<>::TSubscription> restarts;
  for (const char* who : {"run ", "timer ", "ghost "}) {
    // who is captured by value because the loop variable is gone by the time the event is
    // notified, while heard is shared by reference.
    restarts.push_back(game.form->Restarted.Add([&, who] { heard += who; }));
  }
  auto finish_a = game.form->Finished.Add([&](uint64_t t) {
    heard += 'A';
    heard += std::to_string(t);
  });
  auto finish_b = game.form->Finished.Add([&](uint64_t t) {
    heard += 'B';
    heard += std::to_string(t);
  });
  game.Frames(5);
  // Backspace is the restart key here, so this one key press must reach the three listeners in the
  // order they were added.
  game.form->FormKeyDown(app::VK_BACK, {});
  EXPECT_EQ(heard, "run timer ghost ") << "a third listener replaces none";
  heard.clear();
  game.form->NotifyFinished(42);
  EXPECT_EQ(heard, "A42B42");

  // The world and the player live outside the form, so they are reset before a second form is
  // built by hand. This form is needed because its Started listener has to be added before the
  // first Show.
  world::ResetWorld();
  player::ResetPlayerState();
  engine::TManualClock clock;
  engine::TNullPresenter presenter;
  engine::TNullFontRasterizer font;
  testing::THeldKeys keys;
  engine::TNoJoystick stick;
  app::TPlatformServices services{clock, presenter, font, keys, stick};
  app::TForm1 form(services);
  int started = 0;
  auto start = form.Started.Add([&] { ++started; });
  form.Show();
  form.Show();  // a window shown again lays out nothing
  EXPECT_EQ(started, 1);
}

// ---- the recording reader ------------------------------------------------------

TEST(RecordingReader, RefusesWhatNoReaderPlaysNamingTheRecording) {
  // A refusal is matched as the start of the message. In the overflow case the first entry is 2^64
  // - 1 frames, which still fits in 64 bits; the one frame after it is what goes over, so the
  // message speaks of the script and not of a line.
  const struct {
    const char* text;
    const char* refusal;  // null: read
  } cases[] = {
      {"# made by hand\n5 R\nrestart\n3 -\n", nullptr},
      {"5 R\n5 Q\n", "run.rec: line 2: input 'Q' in 'Q' is not one of L, R, J, F"},
      {"18446744073709551615 R\n1 -\n", "run.rec: the script runs more than 2^64 - 1 frames"},
      {"# level sha256:abc x\n", "run.rec: line 1: the level line is not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      const replay::TRecording recording =
          replay::ReadRecording(std::string_view(c.text), "run.rec");
      ASSERT_EQ(c.refusal, nullptr) << "read";
      // 5 + 3 frames make 8 ticks, while the restart between them counts as a third entry. A
      // script made by hand, with no recording header, is still read.
      EXPECT_EQ(recording.Ticks, 8u);
      EXPECT_EQ(recording.Script.size(), 3u);
      EXPECT_FALSE(recording.Header.IsRecording);
    } catch (const replay::ERecordingError& error) {
      ASSERT_NE(c.refusal, nullptr) << error.what();
      // rfind with position 0 can match just at the start, so this asks whether the message begins
      // with the expected text and lets more follow it.
      EXPECT_EQ(std::string(error.what()).rfind(c.refusal, 0), 0u) << error.what();
    }
  }
}

// ---- the headless replay ---------------------------------------------------------

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

TEST(HeadlessReplay, PlaysARunAsTheReplayToolDoesAgainAndAgainInOneProcess) {
  const world::TLevel hills =
      app::LoadLevel("hills", {test::kShippedLevels}, platform::SystemFileGate());
  const std::string text = HillsRun(hills);
  const replay::TRecording recording = replay::ReadRecording(std::string_view(text), "hills.rec");
  // Checked first, because the comparison of traces below means something only if the run was
  // recorded on the very level it is played on.
  ASSERT_EQ(replay::RecordedLevel(recording.Header)->Digest, replay::LevelTagOf(hills).Digest);

  std::istringstream in(text);
  std::ostringstream tool_trace;
  std::ostringstream tool_err;
  // The tool gets the same text on its input and the level by its path, so its trace is made
  // independently of the library call and serves as the reference for it.
  ASSERT_EQ(
      replay::ReplayMain({"--trace", "--level", (test::kShippedLevels / "hills.tmx").string()}, in,
                         tool_trace, tool_err),
      replay::ExitOk)
      << tool_err.str();

  replay::THeadlessOptions traced;
  traced.KeepTrace = true;
  const replay::THeadlessRun first = replay::ReplayHeadless(hills, recording.Script, traced);
  EXPECT_EQ(first.Ticks, recording.Ticks);
  EXPECT_FALSE(first.FinishTick.has_value()) << "no level finishes yet";
  // One trace line for each tick: 225 lines for this run, and none for the restart.
  ASSERT_EQ(first.Trace.size(), recording.Ticks);
  EXPECT_EQ(Joined(first.Trace), tool_trace.str());

  // Another level in between, then the same run: nothing of one run is left for the next.
  const replay::THeadlessRun other =
      replay::ReplayHeadless(world::BuiltInLevel(), recording.Script);
  EXPECT_EQ(other.Ticks, recording.Ticks);
  EXPECT_TRUE(other.Trace.empty()) << "kept only when asked";
  // Equal traces here show that the world and the player were put back after the run on the other
  // level, since a leftover from it would change the lines.
  const replay::THeadlessRun again = replay::ReplayHeadless(hills, recording.Script, traced);
  EXPECT_EQ(again.Trace, first.Trace);
}

TEST(HeadlessReplay, AGameUnderWayGoesOnAsIfNoRunHadBeenPlayedMeanwhile) {
  const world::TLevel hills =
      app::LoadLevel("hills", {test::kShippedLevels}, platform::SystemFileGate());
  // The text is a temporary that lasts just through this call, so whatever is used of the
  // recording later must not point into it.
  const replay::TRecording recording =
      replay::ReadRecording(std::string_view(HillsRun(hills)), "hills.rec");
  replay::THeadlessOptions traced;
  traced.KeepTrace = true;
  // The undisturbed run is played before the other one starts, to give the trace that the
  // interrupted run has to equal.
  const replay::THeadlessRun alone = replay::ReplayHeadless(hills, recording.Script, traced);

  // The same run played tick by tick, with another game's run (on another
  // level, with clouds and a restart) checked in the middle of it, as a
  // finish or a ghost has one checked.
  engine::TNullFontRasterizer no_text;
  std::vector<std::string> trace;
  {
    replay::TReplayGame game(no_text, hills);
    std::string line;
    for (const replay::TScriptEntry& entry : recording.Script) {
      // A restart entry holds no frames, so it is carried out and passed over without adding a
      // trace line.
      if (entry.Restart) {
        game.Restart();
        continue;
      }
      game.Hold(entry.Inputs);
      for (uint64_t i = 0; i < entry.Frames; ++i) {
        game.Frame();
        // Tick 100 is first reached in the third entry, five frames after 75 + 20 = 95. The game
        // is then in mid-run with inputs held, so lost state would show in the lines that follow.
        if (game.FramesRun() == 100) {
          // Each entry gives its frames, its inputs and whether it is a restart: 50 frames, a
          // restart and 30 more make the 80 ticks expected.
          const std::vector<replay::TScriptEntry> other = {{50, {false, true, true, true}, false},
                                                           {0, {}, true},
                                                           {30, {true, false, false, true}, false}};
          EXPECT_EQ(replay::ReplayHeadless(world::BuiltInLevel(), other).Ticks, 80u);
        }
        // AppendTraceLine adds to the string it is given, so the line is emptied for each tick.
        line.clear();
        replay::AppendTraceLine(line, game.FramesRun(), game.Form(), game.SoundsOfFrame());
        trace.push_back(line);
      }
    }
  }
  EXPECT_EQ(Joined(trace), Joined(alone.Trace));
}

TEST(HeadlessReplay, AFinishIsTheFirstTryToFinish) {
  const std::vector<replay::TScriptEntry> script = {{10, {false, true, false, false}, false}};
  replay::THeadlessOptions options;
  int ticks_seen = 0;
  options.AfterTick = [&](replay::TReplayGame& game) {
    ++ticks_seen;
    // Stands in for the finish line: a try finishing at its 4th and then 7th tick.
    if (game.FramesRun() == 4 || game.FramesRun() == 7) {
      game.Form().NotifyFinished(game.FramesRun());
    }
  };
  const replay::THeadlessRun run = replay::ReplayHeadless(world::BuiltInLevel(), script, options);
  EXPECT_EQ(ticks_seen, 10);
  // The finish at tick 7 must not replace the one at tick 4, and a finish does not end the replay
  // either: the callback has run for the 10 ticks of the script.
  EXPECT_EQ(run.FinishTick, std::optional<uint64_t>(4));
  EXPECT_EQ(player::Player, nullptr) << "the unit's state is left fresh";
}

}  // namespace
}  // namespace stickpuff
