// A personal best as the player makes one: the try that reaches the finish is
// recorded on its own, played again to check its time, and kept; the panel of
// the next try compares with it. The game is the one the desktop and the page
// put together, driven tick by tick by keys held as a player holds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/level_choice.h"
#include "engine/platform_interfaces.h"
#include "game/game_assembly.h"
#include "game/menu_best_times.h"
#include "headless_game.h"
#include "platform/file_gate.h"
#include "replay/game_run.h"
#include "replay/personal_bests.h"
#include "replay/recording_level.h"
#include "replay/recording_reader.h"
#include "replay/verify_run.h"

namespace stickpuff {
namespace {

namespace fs = std::filesystem;

class TMemoryFolder final : public replay::IBestsFolder {
 public:
  std::string Where(const std::string& name) const override { return "memory/" + name; }
  std::vector<std::string> Names() const override {
    std::vector<std::string> names;
    for (const auto& [name, text] : files) names.push_back(name);
    return names;
  }
  std::optional<std::string> Read(const std::string& name, uintmax_t) const override {
    const auto found = files.find(name);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  void Replace(const std::string& name, std::string_view text) override {
    files[name] = std::string(text);
  }
  void Remove(const std::string& name) override { files.erase(name); }

  std::map<std::string, std::string> files;
};

// The program's starting state, as each test's game begins from it.
struct TFreshUnitState {
  TFreshUnitState() {
    world::ResetWorld();
    player::ResetPlayerState();
    clouds::RandSeed = 0;
  }
};

// The game as a front end builds it, with the player's keys held by the test.
class PersonalBestPlay : public ::testing::Test {
 protected:
  PersonalBestPlay()
      : level_(app::LoadLevel("hills", {STICKPUFF_LEVELS_DIR}, platform::SystemFileGate())),
        committed_(ReadCommitted()),
        run_(keys_, joystick_),
        game_({clock_, presenter_, font_}, run_, level_, false) {
    run_.Begin(nullptr, "", level_);
    game_.Form().Show();
  }

  static replay::TRecording ReadCommitted() {
    std::ifstream file(fs::path(STICKPUFF_TEST_RUNS) / "hills.rec", std::ios::binary);
    return replay::ReadRecording(file, "hills.rec");
  }

  void Frame() {
    clock_.Advance(16);
    game_.Form().DXTimer1.Check();
  }
  // The committed run's keys, held live for as many ticks as it says.
  void PlayCommitted() {
    for (const replay::TScriptEntry& entry : committed_.Script) {
      if (entry.Restart) {
        game_.Form().Restart();
        continue;
      }
      keys_.held.clear();
      if (entry.Inputs.Left) keys_.held.insert(testing::VK_LEFT);
      if (entry.Inputs.Right) keys_.held.insert(testing::VK_RIGHT);
      if (entry.Inputs.Jump) keys_.held.insert(testing::VK_Z);
      if (entry.Inputs.Fart) keys_.held.insert(testing::VK_X);
      for (uint64_t i = 0; i < entry.Frames; ++i) Frame();
    }
    keys_.held.clear();
  }

  TFreshUnitState fresh_;
  world::TLevel level_;
  replay::TRecording committed_;
  engine::TManualClock clock_;
  engine::TNullPresenter presenter_;
  engine::TNullFontRasterizer font_;
  testing::THeldKeys keys_;
  engine::TNoJoystick joystick_;
  replay::TGameRun run_;
  game::TAssembledGame game_;
};

TEST_F(PersonalBestPlay, TheFinishingTryIsItsOwnRecordingThatChecksOutAtItsTime) {
  std::vector<std::pair<uint64_t, std::string>> heard;
  auto listening = run_.TryFinished.Add([&](const replay::TGameRun::TFinishedTry& finished) {
    EXPECT_FALSE(finished.Played);
    heard.emplace_back(finished.Ticks, finished.Recording);
  });
  // A false start first: the try kept is only the one after the restart.
  keys_.held = {testing::VK_RIGHT};
  for (int i = 0; i < 90; ++i) Frame();
  game_.Form().Restart();
  PlayCommitted();
  for (int i = 0; i < 20; ++i) Frame();  // standing at the finish: heard once

  ASSERT_EQ(heard.size(), 1u);
  const uint64_t committed_finish = 1282;
  EXPECT_EQ(heard[0].first, committed_finish);
  replay::TVerifyOptions on_hills;
  on_hills.Level = &level_;
  replay::TRunFacts facts;
  const replay::TRunVerdict verdict = replay::VerifyRun(heard[0].second, on_hills, &facts);
  EXPECT_TRUE(verdict.Finished()) << verdict.Detail;
  EXPECT_EQ(verdict.FinishTick, committed_finish);
  EXPECT_EQ(facts.Restarts, 0u) << "the false start is not part of it";
  EXPECT_EQ(facts.StatedFinish, std::optional<uint64_t>(committed_finish));
  EXPECT_EQ(facts.Ticks, committed_finish) << heard[0].second;
}

TEST_F(PersonalBestPlay, AFasterTryIsKeptAndTheNextPanelComparesWithIt) {
  TMemoryFolder folder;
  std::vector<std::string> reported;
  replay::TPersonalBests bests(folder, [&](const std::string& line) { reported.push_back(line); });
  game_.UseBests(bests, [&](const std::string& line) { reported.push_back(line); });
  const std::string digest = replay::LevelTagOf(level_).Digest;
  app::TForm1& form = game_.Form();
  EXPECT_FALSE(form.BestBefore);

  PlayCommitted();
  ASSERT_EQ(form.FinishTick(), std::optional<uint64_t>(1282));
  ASSERT_TRUE(bests.Best(digest));
  EXPECT_EQ(bests.Best(digest)->Ticks, 1282u);
  EXPECT_TRUE(reported.empty()) << reported.front();
  EXPECT_FALSE(form.BestBefore) << "this try's panel says there was none before";

  // The panel stays over the stopped figure; the game under way was not
  // disturbed by the check: it draws and ticks on.
  const double x = player::Player->X;
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(player::Player->X, x);

  // The next try is compared with the best and races it as its ghost; the
  // same time again keeps the older.
  EXPECT_FALSE(form.Ghost()) << "no best before this try: nothing raced";
  form.Restart();
  EXPECT_EQ(form.BestBefore, std::optional<uint64_t>(1282));
  ASSERT_TRUE(form.Racing());
  EXPECT_EQ(form.Ghost()->FinishTick, std::optional<uint64_t>(1282));
  const std::string kept = folder.files.at(replay::BestFileName(digest));
  PlayCommitted();
  EXPECT_EQ(folder.files.at(replay::BestFileName(digest)), kept);
  EXPECT_TRUE(reported.empty());
}

TEST_F(PersonalBestPlay, ARecordingPlayedIsNotThePlayersBest) {
  TMemoryFolder folder;
  replay::TPersonalBests bests(folder, [](const std::string&) {});
  game_.UseBests(bests, nullptr);
  run_.Play(committed_.Script);
  for (uint64_t i = 0; i < committed_.Ticks + 10; ++i) Frame();
  EXPECT_EQ(game_.Form().FinishTick(), std::optional<uint64_t>(1282));
  EXPECT_TRUE(folder.files.empty());
}

TEST(MenuBestTimes, EachLevelShowsItsOwnBestAndALevelThatCannotBeReadShowsNone) {
  const auto load = [](const std::string& name) {
    return app::LoadLevel(name, {STICKPUFF_LEVELS_DIR}, platform::SystemFileGate());
  };
  const world::TLevel hills = load("hills");
  TMemoryFolder folder;
  replay::TPersonalBests bests(folder, [](const std::string&) {});
  std::ifstream file(fs::path(STICKPUFF_TEST_RUNS) / "hills.rec", std::ios::binary);
  const std::string run((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto agrees = [](std::string_view) { return std::optional<uint64_t>(1282); };
  ASSERT_EQ(bests.Offer(replay::LevelTagOf(hills).Digest, run, 1282, agrees).Outcome,
            replay::TOfferOutcome::Kept);

  std::vector<app::TLevelMenuEntry> entries = {
      {"hills", "hills", std::nullopt},
      {"stairs", "stairs", int64_t{5}},  // a time left from before is not kept
      {"classic", "classic", std::nullopt},
      {"lost", "/no/such/map.tmx", std::nullopt},
  };
  game::FillBestTimes(entries, bests, load);
  EXPECT_EQ(entries[0].BestTicks, std::optional<int64_t>(1282));
  EXPECT_FALSE(entries[1].BestTicks);
  EXPECT_FALSE(entries[2].BestTicks);
  EXPECT_FALSE(entries[3].BestTicks);
}

}  // namespace
}  // namespace stickpuff
