// The ghost: what a run's figure did, kept tick by tick for the try worth
// racing, exactly as the run's own trace shows it; drawn over the tiles,
// see-through, fading near the player and changing no other pixel; told
// against at the finish and at a restart; and never a tick different with it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/form1.h"
#include "app/ghost.h"
#include "app/ghost_figure.h"
#include "app/level_choice.h"
#include "engine/picture.h"
#include "engine/surface.h"
#include "platform/file_gate.h"
#include "player/player.h"
#include "replay/ghost_run.h"
#include "replay/headless_replay.h"
#include "replay/recording_reader.h"
#include "replay/replay_game.h"
#include "replay/trace_line.h"
#include "replay_cli.h"
#include "support/shipped_levels.h"
#include "world/level.h"
#include "world/level_file.h"

namespace stickpuff::replay {
namespace {

namespace fs = std::filesystem;

const fs::path kRuns = STICKPUFF_TEST_RUNS;
const char* const kCommittedRuns[] = {"gaps", "hills", "peaks", "stairs"};

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

world::TLevel LongWalk() {
  return world::ReadLevelFile(STICKPUFF_LONG_WALK_LEVEL, platform::SystemFileGate());
}

std::vector<TScriptEntry> Script(const std::string& text) {
  return ReadRecording(text, "the script").Script;
}

std::vector<TScriptEntry> CommittedRun(const std::string& name) {
  return ReadRecording(FileText(kRuns / (name + ".rec")), name).Script;
}

// `script` with `ticks` ticks of nothing held before it.
std::vector<TScriptEntry> Waiting(uint64_t ticks, std::vector<TScriptEntry> script) {
  script.insert(script.begin(), TScriptEntry{ticks, {}, false});
  return script;
}

// The value of `name=` in a trace line.
std::string Field(const std::string& line, const std::string& name) {
  const size_t at = line.find(name + "=");
  EXPECT_NE(at, std::string::npos) << name << " in " << line;
  if (at == std::string::npos) return {};
  const size_t from = at + name.size() + 1;
  return line.substr(from, line.find(' ', from) - from);
}

int32_t Whole(const std::string& number) {
  return static_cast<int32_t>(std::trunc(std::stod(number)));
}

// ---- the recording --------------------------------------------------------------------

TEST(GhostRecording, KeepsTheFinishingTryOfEachCommittedRunTickForTickAsItsTraceShowsIt) {
  for (const char* name : kCommittedRuns) {
    SCOPED_TRACE(name);
    const world::TLevel level = test::ShippedLevel(name);
    const std::vector<TScriptEntry> script = CommittedRun(name);
    std::optional<uint64_t> finished_at;
    THeadlessOptions options;
    options.Draw = false;
    options.KeepTrace = true;
    options.AfterTick = [&](TReplayGame& game) {
      if (!finished_at && game.Form().FinishTick()) finished_at = game.FramesRun();
    };
    const THeadlessRun run = ReplayHeadless(level, script, options);
    ASSERT_TRUE(run.FinishTick.has_value());

    const std::shared_ptr<const app::TGhost> ghost = RecordGhost(level, script);
    EXPECT_EQ(ghost->FinishTick, run.FinishTick);
    ASSERT_EQ(ghost->Frames.size(), *run.FinishTick) << "a frame for each tick of the try";
    // The picture's corner in the map: view x, less the scroll, one column's lead.
    const uint64_t try_start = *finished_at - *run.FinishTick;
    for (uint64_t t = 1; t <= ghost->Frames.size(); ++t) {
      const std::string& line = run.Trace[try_start + t - 1];
      const app::TGhostFrame expected{
          Whole(Field(line, "X")) + 32 * Whole(Field(line, "col")) - Whole(Field(line, "px")) + 32,
          Whole(Field(line, "Y")), Whole(Field(line, "ff")) + Whole(Field(line, "fp"))};
      ASSERT_EQ(*ghost->At(t), expected) << "tick " << t << ": " << line;
    }
  }
}

TEST(GhostRecording, ARestartBeginsATryAndTheOneKeptIsTheFirstToFinishElseTheLastThatMoved) {
  const world::TLevel free_play = world::BuiltInLevel();
  const std::shared_ptr<const app::TGhost> walk_left = RecordGhost(free_play, Script("20 L\n"));
  ASSERT_EQ(walk_left->Frames.size(), 20u);
  EXPECT_FALSE(walk_left->FinishTick.has_value()) << "a level without a finish";

  const std::shared_ptr<const app::TGhost> last_moved =
      RecordGhost(free_play, Script("30 R\nrestart\n20 L\nrestart\n"));
  EXPECT_EQ(last_moved->Frames, walk_left->Frames)
      << "the try after the restart starts afresh, and the restart after it has no tick";

  const world::TLevel hills = test::ShippedLevel("hills");
  const std::vector<TScriptEntry> run = CommittedRun("hills");
  const std::shared_ptr<const app::TGhost> alone = RecordGhost(hills, run);
  ASSERT_TRUE(alone->FinishTick.has_value());
  std::vector<TScriptEntry> then_more = run;
  then_more.push_back({0, {}, true});
  then_more.push_back({50, {false, true, false, false}, false});
  std::vector<TScriptEntry> after_a_try = Script("40 R\nrestart\n");
  after_a_try.insert(after_a_try.end(), run.begin(), run.end());
  for (const auto& script : {then_more, after_a_try}) {
    const std::shared_ptr<const app::TGhost> ghost = RecordGhost(hills, script);
    EXPECT_EQ(ghost->FinishTick, alone->FinishTick);
    EXPECT_EQ(ghost->Frames, alone->Frames);
  }

  const std::shared_ptr<const app::TGhost> nothing = RecordGhost(hills, {});
  EXPECT_TRUE(nothing->Frames.empty());
  EXPECT_EQ(nothing->At(1), nullptr);
}

TEST(GhostRecording, AGhostOfAnotherLevelOrOneThatCannotBeReadIsRefusedInOneLine) {
  const world::TLevel hills = test::ShippedLevel("hills");
  const std::string gaps_run = FileText(kRuns / "gaps.rec");
  const struct {
    const char* what;
    std::string text;
    const char* says;
  } cases[] = {
      {"another level", gaps_run, "was recorded on the level 'gaps'"},
      {"not a run", "12 R\nwalk on\n", "line 2"},
      {"too many ticks", "900001 R\n", "ticks, more than the 900000"},
  };
  for (const auto& c : cases) {
    try {
      ReadGhost(c.text, "'friend.rec'", hills);
      ADD_FAILURE() << c.what << ": taken";
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("'friend.rec'", 0), 0u) << c.what << ": " << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << c.what << ": " << message;
    }
  }
  // A script written by hand names no level: any level races it.
  EXPECT_EQ(ReadGhost("15 R\n", "'hand.txt'", hills)->Frames.size(), 15u);
  try {
    ReadGhostFile(fs::path(::testing::TempDir()) / "no-such-run.rec", hills);
    ADD_FAILURE() << "a missing file taken";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("cannot open the run to race"), std::string::npos);
  }
}

// ---- what it says --------------------------------------------------------------------

TEST(Ghost, ShowsItsFrameAtTheTrysTickAndMeasuresAheadByWhenItReachedThePlace) {
  app::TGhost ghost;
  ghost.Frames = {{0, 5, 1}, {3, 5, 2}, {6, 5, 3}, {9, 5, 3}};
  EXPECT_EQ(ghost.At(0), nullptr) << "before the try's first tick";
  EXPECT_EQ(ghost.At(1), &ghost.Frames[0]);
  EXPECT_EQ(ghost.At(4), &ghost.Frames[3]);
  EXPECT_EQ(ghost.At(99), &ghost.Frames[3]) << "it stays where it ended";

  const struct {
    uint64_t tick;
    int32_t map_x;
    std::optional<int64_t> ahead;
  } cases[] = {
      {2, 6, 1},              // there at tick 2; the ghost came at tick 3
      {4, 3, -2},             // the ghost was there at tick 2
      {3, 5, 0},              // the first tick at or past x 5 is the third
      {4, 10, std::nullopt},  // further than the ghost ever got
      {0, 0, std::nullopt},   // a try that never moved
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ghost.TicksAhead(c.tick, c.map_x), c.ahead) << c.tick << " at " << c.map_x;
  }
  EXPECT_EQ(app::GhostComparisonText(0), "Level with the ghost");
  EXPECT_EQ(app::GhostComparisonText(1), "1 tick ahead of the ghost");
  EXPECT_EQ(app::GhostComparisonText(-12), "12 ticks behind the ghost");
}

// ---- drawing ---------------------------------------------------------------------------

// Two pixels: red, and blue, which the key leaves out.
engine::TPictureCollectionItem RedAndKey() {
  engine::TPictureCollectionItem image;
  image.Picture = {2, 1, {0x00FF0000, 0x000000FF}};
  image.SetTransparent(true);
  image.SetTransparentColor(0x00FF0000);  // blue, as 0x00BBGGRR
  image.Restore();
  return image;
}

TEST(GhostDrawing, MixesEachDrawnPixelInWholeNumbersAndLeavesKeyedAndClippedOnes) {
  const engine::TPictureCollectionItem image = RedAndKey();
  const engine::TPixel under = 0x00204060;
  const auto drawn = [&](uint8_t alpha, const engine::TRect& clip) {
    engine::TSurface surface(4, 2);
    surface.Fill(under);
    surface.SetClip(clip);
    image.DrawBlended(surface, 1, 1, 0, alpha);
    return surface;
  };
  const engine::TRect all{0, 0, 4, 2};
  const engine::TSurface mixed = drawn(120, all);
  // (255·120 + 32·135 + 127) / 255 = 137, (64·135 + 127) / 255 = 34, (96·135 + 127) / 255 = 51.
  EXPECT_EQ(mixed.At(1, 1), 0x00892233u);
  EXPECT_EQ(mixed.At(2, 1), under) << "the key colour is left out";
  EXPECT_EQ(mixed.At(1, 0), under);
  EXPECT_EQ(drawn(255, all).At(1, 1), 0x00FF0000u) << "as Draw draws";
  EXPECT_EQ(drawn(0, all).At(1, 1), under);
  EXPECT_EQ(drawn(120, {2, 0, 4, 2}).At(1, 1), under) << "outside the clip";
}

TEST(GhostDrawing, FollowsTheScrollAndFadesToNothingWhereItMeetsThePlayer) {
  world::ResetWorld();
  const engine::TPictureCollectionItem image = RedAndKey();
  // Map x 132 is view x 100 before any scroll (the window leads by a column).
  const app::TGhostFrame frame{132, 200, 0};
  const struct {
    int32_t player_x;
    int32_t player_y;
    uint8_t alpha;  // 0: nothing drawn
  } cases[] = {
      {100, 200, 0},   {124, 200, 60}, {76, 200, 60},   {148, 200, 120},
      {400, 200, 120}, {110, 230, 75}, {100, 248, 120},
  };
  for (const auto& c : cases) {
    const app::TGhostLook look = app::GhostLook(&frame, image, {&image, 0, c.player_x, c.player_y});
    EXPECT_EQ(look.Alpha, c.alpha) << c.player_x << ", " << c.player_y;
    EXPECT_EQ(look.Image != nullptr, c.alpha != 0);
    if (c.alpha != 0) {
      EXPECT_EQ(look.Extent, (engine::TRect{100, 200, 102, 201}));
    }
  }
  EXPECT_EQ(app::GhostLook(nullptr, image, {}).Image, nullptr);

  world::ScrollCol = 2;  // two columns on and five pixels back: 59 pixels further left
  world::ScrollPixelX = 5;
  const app::TGhostLook scrolled = app::GhostLook(&frame, image, {});
  EXPECT_EQ(scrolled.X, 41);
  EXPECT_EQ(scrolled.Y, 200);
  world::ResetWorld();
}

// The colour the ghost's picture alone is drawn on, which the pictures never use.
constexpr engine::TPixel kNone = 0x00010203;

// The frames a run presents at `ticks`, with `ghost` raced or none; and, when
// asked, how the ghost looks at the first of them, and its picture alone
// drawn on kNone where the game drew it.
std::map<uint64_t, engine::TSurface> FramesAt(const world::TLevel& level,
                                              const std::vector<TScriptEntry>& script,
                                              std::shared_ptr<const app::TGhost> ghost,
                                              const std::vector<uint64_t>& ticks,
                                              app::TGhostLook* look_at_first = nullptr,
                                              engine::TSurface* picture_at_first = nullptr) {
  std::map<uint64_t, engine::TSurface> frames;
  THeadlessOptions options;
  options.Ghost = std::move(ghost);
  options.AfterTick = [&](TReplayGame& game) {
    for (uint64_t tick : ticks) {
      if (game.FramesRun() != tick || game.PresentedFrame() == nullptr) continue;
      frames[tick] = *game.PresentedFrame();
      if (look_at_first != nullptr && tick == ticks.front()) {
        *look_at_first =
            app::GhostLook(options.Ghost->At(game.Form().TryMoves()),
                           game.Form().DXImageList1.Find("player"), player::Player->Placement());
        picture_at_first->SetSize(632, 453);
        picture_at_first->Fill(kNone);
        if (look_at_first->Image != nullptr) {
          look_at_first->Image->Draw(*picture_at_first, look_at_first->X, look_at_first->Y,
                                     look_at_first->Pattern);
        }
        look_at_first->Image = nullptr;  // it goes with the game
      }
    }
  };
  ReplayHeadless(level, script, options);
  return frames;
}

TEST(GhostInTheGame, ItIsDrawnSeeThroughOverTheFrameAndChangesNoOtherPixel) {
  const world::TLevel level = LongWalk();
  // The figure stands on the floor while the ghost walks off, 120 pixels ahead by tick 60.
  const std::vector<TScriptEntry> player = Script("40 -\n200 R\n");
  const std::shared_ptr<const app::TGhost> ghost = RecordGhost(level, Script("240 R\n"));
  app::TGhostLook look;
  engine::TSurface picture;  // the ghost's picture alone
  std::map<uint64_t, engine::TSurface> with = FramesAt(level, player, ghost, {60}, &look, &picture);
  std::map<uint64_t, engine::TSurface> without = FramesAt(level, player, nullptr, {60});
  ASSERT_EQ(with.count(60), 1u);
  ASSERT_EQ(without.count(60), 1u);
  EXPECT_EQ(look.Alpha, app::kGhostAlpha) << "far from the player";
  const auto mix = [](engine::TPixel over, engine::TPixel under, int shift) {
    const uint32_t a = app::kGhostAlpha;
    return ((over >> shift & 0xFF) * a + (under >> shift & 0xFF) * (255 - a) + 127) / 255 << shift;
  };
  int ghost_pixels = 0;
  for (int32_t y = 0; y < 453; ++y) {
    for (int32_t x = 0; x < 632; ++x) {
      const engine::TPixel plain = without[60].At(x, y);
      const engine::TPixel over = picture.At(x, y);
      const engine::TPixel expected =
          over == kNone ? plain : mix(over, plain, 16) | mix(over, plain, 8) | mix(over, plain, 0);
      ASSERT_EQ(with[60].At(x, y), expected) << "at (" << x << ", " << y << ")";
      if (over != kNone) ++ghost_pixels;
    }
  }
  EXPECT_GT(ghost_pixels, 100) << "a whole figure";

  // Racing its own run, the ghost is where the figure is, at every tick: nothing shows.
  const std::vector<uint64_t> ticks = {1, 30, 41, 120, 200, 240};
  const std::shared_ptr<const app::TGhost> itself = RecordGhost(level, player);
  std::map<uint64_t, engine::TSurface> own = FramesAt(level, player, itself, ticks);
  without = FramesAt(level, player, nullptr, ticks);
  for (uint64_t tick : ticks) {
    EXPECT_TRUE(own[tick].CopyPixels() == without[tick].CopyPixels()) << "tick " << tick;
  }
}

TEST(GhostInTheGame, TheTraceIsTheSameWithTheGhostOrWithoutAndTheReplayToolSaysSo) {
  for (const char* name : kCommittedRuns) {
    SCOPED_TRACE(name);
    const world::TLevel level = test::ShippedLevel(name);
    const std::vector<TScriptEntry> run = CommittedRun(name);
    const std::shared_ptr<const app::TGhost> ghost = RecordGhost(level, Waiting(20, run));
    std::vector<uint64_t> frame_sums[2];
    THeadlessRun runs[2];
    for (int with = 0; with < 2; ++with) {
      THeadlessOptions options;
      options.KeepTrace = true;
      if (with == 1) options.Ghost = ghost;
      options.AfterTick = [&](TReplayGame& game) {
        if (game.FramesRun() % 8 != 0) return;  // often enough to catch the ghost
        // Row by row through the library's hash, not pixel by pixel: this
        // test code is not optimised, and the sanitizer build checks each read.
        const engine::TSurface& frame = *game.PresentedFrame();
        uint64_t sum = 0;
        for (int32_t y = 0; y < frame.Height(); ++y) {
          const std::string_view row(reinterpret_cast<const char*>(frame.Row(y)),
                                     sizeof(engine::TPixel) * frame.Width());
          sum = sum * 31 + std::hash<std::string_view>{}(row);
        }
        frame_sums[with].push_back(sum);
      };
      runs[with] = ReplayHeadless(level, run, options);
    }
    EXPECT_EQ(runs[1].FinishTick, runs[0].FinishTick);
    EXPECT_TRUE(runs[1].Trace == runs[0].Trace);
    EXPECT_NE(frame_sums[1], frame_sums[0]) << "the ghost was drawn";
  }

  // The replay tool: --ghost changes no trace line.
  const fs::path ghost_file = fs::path(::testing::TempDir()) / "ghost-hills.rec";
  std::ofstream(ghost_file, std::ios::binary) << "30 -\n" << FileText(kRuns / "hills.rec");
  const auto trace = [&](std::vector<std::string> args, int& status, std::string& messages) {
    std::istringstream in(FileText(kRuns / "hills.rec"));
    std::ostringstream out;
    std::ostringstream err;
    args.insert(args.begin(),
                {"--level", (test::kShippedLevels / "hills.tmx").string(), "--trace"});
    status = ReplayMain(args, in, out, err);
    messages = err.str();
    return out.str();
  };
  int plain_status = -1;
  int ghost_status = -1;
  std::string messages;
  const std::string plain = trace({}, plain_status, messages);
  const std::string raced = trace({"--ghost", ghost_file.string()}, ghost_status, messages);
  EXPECT_EQ(plain_status, ExitOk);
  EXPECT_EQ(ghost_status, ExitOk) << messages;
  EXPECT_GT(plain.size(), 1000u);
  EXPECT_TRUE(plain == raced);
  // One of another level is refused before any frame.
  int refused = -1;
  const std::string none = trace({"--ghost", (kRuns / "gaps.rec").string()}, refused, messages);
  EXPECT_EQ(refused, ExitBadInput);
  EXPECT_EQ(none, "");
  EXPECT_NE(messages.find("was recorded on the level 'gaps'"), std::string::npos) << messages;
}

// ---- against the ghost ------------------------------------------------------------------

// The finish panel's lines of `player` racing `ghost` on `level`, with the ghost shown or not.
std::vector<std::string> PanelAtTheFinish(const world::TLevel& level,
                                          const std::vector<TScriptEntry>& player,
                                          std::shared_ptr<const app::TGhost> ghost, bool shown) {
  std::vector<std::string> lines;
  THeadlessOptions options;
  options.Draw = false;
  options.Ghost = std::move(ghost);
  options.AfterTick = [&](TReplayGame& game) {
    game.Form().ShowGhost = shown;
    if (lines.empty()) lines = game.Form().FinishPanelLines();
  };
  ReplayHeadless(level, player, options);
  return lines;
}

bool Says(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

TEST(GhostInTheGame, TheFinishAndEachRestartSayHowFarAheadOfTheGhostTheTryWas) {
  const world::TLevel level = test::ShippedLevel("hills");
  const std::vector<TScriptEntry> run = CommittedRun("hills");
  const std::shared_ptr<const app::TGhost> ghost = RecordGhost(level, run);
  const std::shared_ptr<const app::TGhost> slower = RecordGhost(level, Waiting(10, run));
  ASSERT_TRUE(ghost->FinishTick.has_value());
  ASSERT_EQ(slower->FinishTick, *ghost->FinishTick + 10) << "the same run, ten ticks later";

  EXPECT_TRUE(
      Says(PanelAtTheFinish(level, Waiting(10, run), ghost, true), "10 ticks behind the ghost"));
  EXPECT_TRUE(Says(PanelAtTheFinish(level, run, slower, true), "10 ticks ahead of the ghost"));
  EXPECT_TRUE(Says(PanelAtTheFinish(level, run, ghost, true), "Level with the ghost"));
  const std::vector<std::string> hidden = PanelAtTheFinish(level, run, slower, false);
  ASSERT_FALSE(hidden.empty());
  for (const std::string& line : hidden) {
    EXPECT_EQ(line.find("ghost"), std::string::npos) << "hidden, it is not raced: " << line;
  }

  // Backspace after 60 ticks, ten of them waiting: where the ghost was at its 50th.
  engine::TNullFontRasterizer no_text;
  {
    TReplayGame game(no_text, level);
    game.Form().SetGhost(ghost);
    ASSERT_TRUE(game.Form().Racing());
    for (int i = 0; i < 60; ++i) {
      game.Hold({false, i >= 10, false, false});
      game.Frame();
    }
    game.Restart();
    EXPECT_EQ(game.Form().LastNotice(), "10 ticks behind the ghost");
    game.Form().ShowGhost = false;
    game.Form().ShowNotice("");
    for (int i = 0; i < 5; ++i) game.Frame();
    game.Restart();
    EXPECT_EQ(game.Form().LastNotice(), "") << "nothing raced while it is hidden";
  }
  {
    // The ghost of another level is neither drawn nor told against.
    TReplayGame game(no_text, test::ShippedLevel("gaps"));
    game.Form().SetGhost(ghost);
    EXPECT_FALSE(game.Form().Racing());
  }
  world::ResetWorld();
  player::ResetPlayerState();
}

TEST(GhostInTheGame, AGhostMadeWhileTheLevelStartsAgainLeavesTheNewTryAsAFreshStart) {
  const world::TLevel level = test::ShippedLevel("hills");
  const std::vector<TScriptEntry> run = CommittedRun("hills");
  // The first 300 ticks of the run, as a game just started plays them.
  std::vector<TInputs> held;
  for (const TScriptEntry& entry : run) {
    if (!entry.Restart) held.insert(held.end(), entry.Frames, entry.Inputs);
  }
  held.resize(300);
  std::vector<TScriptEntry> start;
  for (const TInputs& inputs : held) start.push_back({1, inputs, false});
  THeadlessOptions traced;
  traced.Draw = false;
  traced.KeepTrace = true;
  const std::vector<std::string> fresh = ReplayHeadless(level, start, traced).Trace;

  engine::TNullFontRasterizer no_text;
  TReplayGame game(no_text, level);
  for (int i = 0; i < 200; ++i) {
    game.Hold({i % 50 < 10, i % 50 >= 10, i % 37 == 0, i % 90 == 0});
    game.Frame();
  }
  // As a driver does once a new best is kept: the next try races it.
  const app::TListeners<>::TSubscription making =
      game.Form().Restarting.Add([&] { game.Form().SetGhost(RecordGhost(level, run)); });
  game.Restart();
  ASSERT_TRUE(game.Form().Racing());
  EXPECT_EQ(game.Form().Ghost()->Frames.size(), 1282u);
  for (size_t i = 0; i < held.size(); ++i) {
    game.Hold(held[i]);
    game.Frame();
    std::string line;
    AppendTraceLine(line, i + 1, game.Form(), game.SoundsOfFrame());
    ASSERT_EQ(line, fresh[i]);
  }
}

}  // namespace
}  // namespace stickpuff::replay
