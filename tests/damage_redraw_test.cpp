// Drawing only what changed shows exactly what drawing every frame whole
// shows. Two games play by turns in one process on the same inputs: one draws
// only the changes, as the game does, the other every frame whole, as with
// STICKPUFF_FULL_REDRAW=1. After every tick their frames must be the same
// pixels, and they must be in the same state (which also shows that the two
// games kept apart): the shared state and the sprites after every tick, the
// whole trace line now and then.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/ghost.h"
#include "app/ghost_figure.h"
#include "app/platform_services.h"
#include "engine/dx_input.h"
#include "engine/dx_sound.h"
#include "platform/client_area.h"
#include "platform/file_gate.h"
#include "platform/ttf_font.h"
#include "platform/view_scale.h"
#include "player/player.h"
#include "replay/ghost_run.h"
#include "replay/replay_game.h"
#include "replay/replay_script.h"
#include "replay/scripted_input.h"
#include "replay/trace_line.h"
#include "replay/unit_state.h"
#include "soak_generator.h"
#include "world/level_file.h"

namespace stickpuff::testing {
namespace {

using engine::TSurface;

// The first differing pixel of two surfaces of one size, as text; empty when they are the same.
std::string FirstDifference(const TSurface& a, const TSurface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    return "sizes " + std::to_string(a.Width()) + "x" + std::to_string(a.Height()) + " and " +
           std::to_string(b.Width()) + "x" + std::to_string(b.Height());
  }
  for (int32_t y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), sizeof(engine::TPixel) * a.Width()) == 0) continue;
    for (int32_t x = 0; x < a.Width(); ++x) {
      if (a.At(x, y) != b.At(x, y)) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  return {};
}

std::vector<replay::TInputs> FramesOf(const std::string& script_text) {
  std::istringstream in(script_text);
  std::vector<replay::TInputs> frames;
  for (const replay::TScriptEntry& entry : replay::ReadScript(in)) {
    frames.insert(frames.end(), entry.Frames, entry.Inputs);
  }
  return frames;
}

// One of the two games, with its share of the unit-level state.
struct TTurn {
  std::function<void()> frame;
  app::TForm1* form = nullptr;
  replay::TUnitState state;

  void Play(const std::function<void()>& step) {
    state.Put();
    step();
    state = replay::TUnitState::Take();
  }
  std::string TraceLine(uint64_t frame_number) {
    std::string line;
    replay::AppendTraceLine(line, frame_number, *form, {});
    return line;
  }
  // What the trace shows, but for the digits: cheap enough for every tick.
  std::vector<double> Sprites() const {
    std::vector<double> places;
    for (const auto& sprite : form->DXSpriteEngine1.Engine.MoveList()) {
      places.insert(places.end(), {sprite->X, sprite->Y, static_cast<double>(sprite->Z())});
    }
    return places;
  }
};

// Whether the two games are in the same state after frame `n`.
void ExpectSameGame(TTurn& a, TTurn& b, uint64_t n, const std::string& during) {
  const replay::TUnitState& x = a.state;
  const replay::TUnitState& y = b.state;
  ASSERT_TRUE(x.TileMap == y.TileMap && x.ScrollCol == y.ScrollCol &&
              x.ScrollPixelX == y.ScrollPixelX && x.InAir == y.InAir &&
              x.VelocityY == y.VelocityY && x.ViewShiftX == y.ViewShiftX &&
              x.RandSeed == y.RandSeed && a.Sprites() == b.Sprites())
      << "the games went apart at frame " << n << " (" << during << ")";
  if (n % 500 == 0) {
    ASSERT_EQ(a.TraceLine(n), b.TraceLine(n)) << during;
  }
}

TEST(DamageAgainstWholeFrames, TheTwentyThousandFrameSoakScriptDrawsTheSamePixelsEveryFrame) {
  const std::vector<replay::TInputs> frames = FramesOf(replay::SoakScript(20000, 1));
  ASSERT_EQ(frames.size(), 20000u);
  platform::TTTFFontRasterizer font;  // the heads-up text drawn as the game draws it
  replay::TReplayGame changes(font);
  TTurn changes_turn{[&] { changes.Frame(); }, &changes.Form(), replay::TUnitState::Take()};
  replay::TReplayGame whole(font);
  whole.Form().DXDraw1.FullRedraw = true;
  TTurn whole_turn{[&] { whole.Frame(); }, &whole.Form(), replay::TUnitState::Take()};

  int64_t damaged = 0;
  int64_t partial_frames = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    changes.Hold(frames[i]);
    whole.Hold(frames[i]);
    changes_turn.Play(changes_turn.frame);
    whole_turn.Play(whole_turn.frame);
    const uint64_t n = i + 1;
    ExpectSameGame(changes_turn, whole_turn, n, "soak");
    ASSERT_NE(changes.PresentedFrame(), nullptr);
    ASSERT_NE(whole.PresentedFrame(), nullptr);
    ASSERT_TRUE(whole.PresentedDamage().Whole());
    const std::string difference =
        FirstDifference(*changes.PresentedFrame(), *whole.PresentedFrame());
    ASSERT_EQ(difference, "") << "frame " << n << " differs first at " << difference;
    damaged += changes.PresentedDamage().Area();
    if (!changes.PresentedDamage().Whole()) ++partial_frames;
  }
  // The changes alone were drawn: not a run of whole frames that proves nothing.
  const int64_t frame_area = int64_t{632} * 453;
  EXPECT_GT(partial_frames, 19990);
  EXPECT_LT(damaged, frame_area * static_cast<int64_t>(frames.size()) / 4);
}

// A window for the tests: its client area's pixels (what SDL's window surface
// is to the game, here with a pitch wider than a row) and the screen (what the
// window system shows). The client area is painted as the SDL window paints
// it, and only the rectangles that are sent reach the screen. A resize brings
// new client pixels and a screen of garbage; an expose, a screen of garbage.
class TTestWindow final : public engine::IPresenter {
 public:
  static constexpr uint32_t kGarbage = 0x00C0FFEE;

  TTestWindow(int32_t width, int32_t height) { Resize(width, height); }

  void Resize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    pitch_ = static_cast<size_t>(width) + 5;
    client_ = std::make_unique<std::vector<uint32_t>>(pitch_ * height, kGarbage);
    screen_.assign(static_cast<size_t>(width) * height, kGarbage);
    area_.RepaintAll();
  }
  void Expose() {
    std::fill(screen_.begin(), screen_.end(), kGarbage);
    area_.RepaintAll();
  }

  engine::TFramePlan PrepareFrame(int32_t width, int32_t height) override {
    return area_.Prepare({client_->data(), pitch_ * sizeof(uint32_t), width_, height_}, width,
                         height);
  }
  void Present(const TSurface& surface, const engine::TDamage& damage) override {
    for (const engine::TRect& r : area_.Paint(surface, damage)) {
      for (int32_t y = r.Top; y < r.Bottom; ++y) {
        std::memcpy(&screen_[static_cast<size_t>(y) * width_ + r.Left],
                    &(*client_)[static_cast<size_t>(y) * pitch_ + r.Left],
                    sizeof(uint32_t) * r.Width());
      }
    }
  }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const std::vector<uint32_t>& Screen() const { return screen_; }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  size_t pitch_ = 0;
  std::unique_ptr<std::vector<uint32_t>> client_;  // replaced whole on a resize, as SDL does
  std::vector<uint32_t> screen_;
  platform::TClientArea area_;
};

// What the screen must show for a frame: black, and the frame placed and
// enlarged as the view says. Written into `screen`, kept from frame to frame:
// a fullscreen's worth of pixels made anew and filled one by one every frame
// took half of these tests' time in the unoptimised sanitizer build.
void ExpectedScreen(const TSurface& frame, int32_t width, int32_t height,
                    std::vector<uint32_t>& screen) {
  screen.resize(static_cast<size_t>(width) * height);
  std::memset(screen.data(), 0, screen.size() * sizeof(uint32_t));
  const platform::TViewPlacement placement =
      platform::PlaceView(width, height, frame.Width(), frame.Height());
  platform::CopyEnlarged(frame, placement,
                         {screen.data(), static_cast<size_t>(width) * 4, width, height});
}

// A floor across the whole map and platforms above it, none in the figure's
// way: walking scrolls the view for as long as the map lasts, four rows of
// tiles moving with it (the level the pacing measurement walks on).
world::TLevel LongWalkLevel() {
  return world::ReadLevelFile(STICKPUFF_LONG_WALK_LEVEL, platform::SystemFileGate());
}

// What is held in frame `i`: a walk to the right far into the map, with jumps
// and farts, then back to the left, then to the right again.
replay::TInputs WalkAbout(size_t i) {
  replay::TInputs held;
  if (i < 40) return held;  // the fall onto the floor
  held.Right = i < 800 || i >= 1400;
  held.Left = !held.Right;
  held.Jump = i % 97 < 12;
  held.Fart = i % 230 == 0;
  return held;
}

// A game shown in a TTestWindow, as the application shows it.
class TWindowGame {
 public:
  explicit TWindowGame(bool whole_frames) {
    world::ResetWorld();
    player::ResetPlayerState();
    clouds::RandSeed = 0;
    form = std::make_unique<app::TForm1>(services_);
    form->Level = LongWalkLevel();
    form->DXDraw1.FullRedraw = whole_frames;
    form->Show();
  }
  ~TWindowGame() { form.reset(); }

  void Frame() {
    clock_.Advance(16);
    form->DXTimer1.Check();
  }

  engine::TManualClock clock_;
  TTestWindow window{632, 453};
  replay::TScriptedKeyboard keys;

 private:
  engine::TNoJoystick joystick_;
  engine::TNoAudioDevice no_sound_;
  platform::TTTFFontRasterizer font_;
  app::TPlatformServices services_{clock_, window, font_, keys, joystick_, &no_sound_};

 public:
  std::unique_ptr<app::TForm1> form;
};

// What happens to both windows before a frame.
struct TEvent {
  size_t frame;
  const char* what;
  std::function<void(TWindowGame&)> apply;
};

// Plays `frames` frames of WalkAbout in a game that draws the changes and one
// that draws every frame whole, `events` happening to both, and checks after
// every frame that both show the same pixels on their screens. `prepare`
// readies both games before the first frame; `observe` looks at the one
// that draws the changes after each frame. Returns the frames in which the
// view scrolled.
int CompareWindows(const std::vector<TEvent>& events, size_t frames,
                   const std::function<void(TWindowGame&)>& prepare = nullptr,
                   const std::function<void(TWindowGame&)>& observe = nullptr) {
  TWindowGame changes(false);
  TTurn changes_turn{[&] { changes.Frame(); }, changes.form.get(), replay::TUnitState::Take()};
  TWindowGame whole(true);
  TTurn whole_turn{[&] { whole.Frame(); }, whole.form.get(), replay::TUnitState::Take()};
  if (prepare) {
    changes_turn.Play([&] { prepare(changes); });
    whole_turn.Play([&] { prepare(whole); });
  }
  size_t next_event = 0;
  int scrolled_frames = 0;
  std::vector<uint32_t> expected;
  for (size_t i = 0; i < frames; ++i) {
    std::string during = "before any event";
    if (next_event > 0) during = events[next_event - 1].what;
    if (next_event < events.size() && events[next_event].frame == i) {
      during = events[next_event].what;
      changes_turn.Play([&] { events[next_event].apply(changes); });
      whole_turn.Play([&] { events[next_event].apply(whole); });
      ++next_event;
    }
    changes.keys.Hold(WalkAbout(i));
    whole.keys.Hold(WalkAbout(i));
    const int32_t scroll_before = changes_turn.state.ScrollPixelX;
    changes_turn.Play([&] {
      changes.Frame();
      if (observe) observe(changes);
    });
    if (changes_turn.state.ScrollPixelX != scroll_before) ++scrolled_frames;
    whole_turn.Play(whole_turn.frame);
    const uint64_t n = i + 1;
    ExpectSameGame(changes_turn, whole_turn, n, during);
    const TSurface& frame = whole.form->DXDraw1.Surface();
    const std::string difference = FirstDifference(changes.form->DXDraw1.Surface(), frame);
    EXPECT_EQ(difference, "") << "frame " << n << " (" << during << ") differs first at "
                              << difference;
    ExpectedScreen(frame, changes.window.Width(), changes.window.Height(), expected);
    EXPECT_TRUE(changes.window.Screen() == expected)
        << "frame " << n << " (" << during << "): the screen is not the frame placed";
    EXPECT_TRUE(whole.window.Screen() == expected)
        << "frame " << n << " (" << during << "): the screen is not the frame placed";
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(next_event, events.size());
  return scrolled_frames;
}

const auto resize = [](int32_t w, int32_t h, bool surface_follows) {
  return [=](TWindowGame& game) {
    game.window.Resize(w, h);
    if (surface_follows) game.form->DXDraw1.SetControlSize(w, h);
  };
};

TEST(DamageAgainstWholeFrames, ResizesExposesAndScalesShowTheSamePixels) {
  // Without --scale the drawing surface follows the client area; with it,
  // and in fullscreen, it keeps its size.
  const std::vector<TEvent> events = {
      {100, "uncovered", [](TWindowGame& game) { game.window.Expose(); }},
      {180, "larger than the sky, the surface following", resize(700, 520, true)},
      {330, "smaller, the surface following", resize(600, 400, true)},
      {420, "back to the stored size", resize(632, 453, true)},
      {520, "--scale 2", resize(1264, 906, false)},
      {700, "uncovered at 2x", [](TWindowGame& game) { game.window.Expose(); }},
      {760, "fullscreen, 2x centred", resize(1920, 1080, false)},
      {940, "1x centred in a larger window", resize(1000, 700, false)},
      {1080, "1x cut by a smaller window", resize(500, 400, false)},
      {1200, "the level starts again", [](TWindowGame& game) { game.form->Restart(); }},
      {1300, "back to the stored size", resize(632, 453, true)},
      {1500, "uncovered", [](TWindowGame& game) { game.window.Expose(); }},
  };
  EXPECT_GT(CompareWindows(events, 1800), 500) << "the view hardly scrolled";
}

// A ghost raced on the long walk: the same walk, 60 ticks ahead, so that it
// runs ahead, turns back before the figure does and passes it, fading as it
// comes near; hidden and shown again, and over a restart.
TEST(DamageAgainstWholeFrames, AGhostRacedShownAndHiddenShowsTheSamePixels) {
  std::vector<replay::TScriptEntry> ahead;
  for (size_t i = 0; i < 1800; ++i) ahead.push_back({1, WalkAbout(i + 60), false});
  const std::shared_ptr<const app::TGhost> ghost = replay::RecordGhost(LongWalkLevel(), ahead);
  ASSERT_EQ(ghost->Frames.size(), 1800u);
  const auto show = [](bool shown) {
    return [shown](TWindowGame& game) { game.form->ShowGhost = shown; };
  };
  const std::vector<TEvent> events = {
      {300, "hidden", show(false)},
      {340, "shown again", show(true)},
      {600, "--scale 2", resize(1264, 906, false)},
      {900, "back to the stored size", resize(632, 453, true)},
      {1200, "the level starts again", [](TWindowGame& game) { game.form->Restart(); }},
      {1500, "hidden while scrolling", show(false)},
      {1501, "shown at once", show(true)},
  };
  const auto race = [&](TWindowGame& game) { game.form->SetGhost(ghost); };
  // How often the ghost was drawn, and drawn fading near the figure.
  int drawn = 0;
  int fading = 0;
  const auto count = [&](TWindowGame& game) {
    app::TForm1& form = *game.form;
    if (!form.Racing()) return;
    const app::TGhostLook look = app::GhostLook(
        ghost->At(form.TryMoves()), form.DXImageList1.Find("player"), player::Player->Placement());
    if (look.Image == nullptr || !look.Extent.Overlaps(form.DXDraw1.Surface().Bounds())) return;
    ++drawn;
    if (look.Alpha < app::kGhostAlpha) ++fading;
  };
  EXPECT_GT(CompareWindows(events, 1800, race, count), 500) << "the view hardly scrolled";
  EXPECT_GT(drawn, 600);
  EXPECT_GT(fading, 10);
}

}  // namespace
}  // namespace stickpuff::testing
