// Whole games through the real frames with a sound device, on SDL's dummy
// audio driver, and with no sound at all: what is heard, and that sound never
// changes what happens in the game.

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "clouds/random.h"
#include "engine/mixer.h"
#include "engine/rounding.h"
#include "headless_game.h"
#include "platform/sdl_audio.h"
#include "player/player.h"
#include "player/player_state.h"
#include "sound_test_support.h"
#include "world/level.h"

namespace stickpuff::testing {
namespace {

// Device frames the pulled device plays per 16-ms frame at 11025 Hz.
constexpr size_t kFramesPerTick = 176;

// A wave of its own for every entry, the same in every run, so that the runs
// compare also when the stored waves are silent.
engine::TWave TestWave(int entry) {
  std::vector<uint8_t> samples(static_cast<size_t>(2000 + 1500 * entry));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<uint8_t>(118 + (i * (7 + entry)) % 21);
  }
  return MonoWave(std::move(samples));
}

// The real main window on headless back ends and the given sound output.
class TSoundGame {
 public:
  explicit TSoundGame(engine::IAudioDevice* audio) {
    world::ResetWorld();
    player::ResetPlayerState();
    clouds::RandSeed = 0;
    services_ = std::make_unique<app::TPlatformServices>(
        app::TPlatformServices{clock_, presenter_, font_, keys, joystick_, audio});
    form = std::make_unique<app::TForm1>(*services_);
    form->DXWaveList1.OnStart = [this](const engine::TWaveCollectionItem& entry) {
      starts.push_back({frame, entry.Name});
    };
  }
  // Gives every entry its test wave and opens the device again to take them.
  void UseTestWaves() {
    for (int i = 0; i < form->DXWaveList1.Count(); ++i)
      form->DXWaveList1.WaveAt(i).Wave = TestWave(i);
    form->DXSound1.Initialize(form->DXWaveList1);
  }
  void Show() { form->Show(); }
  void Frame() {
    clock_.Advance(16);
    form->DXTimer1.Check();
    ++frame;
  }

  struct TStart {
    int frame;
    std::string name;
    bool operator==(const TStart&) const = default;
  };
  THeldKeys keys;
  std::unique_ptr<app::TForm1> form;
  std::vector<TStart> starts;
  int frame = 0;

 private:
  engine::TManualClock clock_;
  engine::TNullPresenter presenter_;
  engine::TNullFontRasterizer font_;
  engine::TNoJoystick joystick_;
  std::unique_ptr<app::TPlatformServices> services_;
};

// What happens in a game: every frame's player position and pattern and the
// number of sprites, and every sound started.
struct TTrace {
  std::vector<double> values;
  std::vector<TSoundGame::TStart> starts;
  bool operator==(const TTrace&) const = default;
};

// Settles, jumps into a tile above the head, walks, farts and walks back with
// farts and jumps held.
TTrace PlayScript(TSoundGame& game, const std::function<void()>& after_frame = nullptr) {
  const struct {
    int frames;
    std::vector<uint32_t> held;
  } script[] = {{40, {}},     {30, {VK_Z}},          {60, {VK_RIGHT}},
                {90, {VK_X}}, {60, {VK_LEFT, VK_Z}}, {45, {VK_X, VK_Z}},
                {60, {}}};
  TTrace trace;
  for (const auto& part : script) {
    if (game.frame == 40) {
      const int64_t head_row = engine::Round(player::Player->Y) / world::TileSize;
      world::TileMap[(100 + 48) / world::TileSize][head_row - 2] = 3;
    }
    game.keys.held = {part.held.begin(), part.held.end()};
    for (int i = 0; i < part.frames; ++i) {
      game.Frame();
      if (after_frame) after_frame();
      const player::Tplayer& p = *player::Player;
      trace.values.insert(
          trace.values.end(),
          {p.X, p.Y, p.FramePos, double(game.form->DXSpriteEngine1.Engine.MoveList().size())});
    }
  }
  trace.starts = game.starts;
  return trace;
}

// SDL's audio subsystem on a chosen driver for the life of the object.
class TSDLAudioDriver {
 public:
  explicit TSDLAudioDriver(const char* driver) {
    if (const char* old = SDL_getenv("SDL_AUDIODRIVER")) old_ = old;
    SDL_setenv("SDL_AUDIODRIVER", driver, 1);
    initialised_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  ~TSDLAudioDriver() {
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (old_) {
      SDL_setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    } else {
      // SDL takes an empty value as none given (and SDL2 has no unsetenv).
      SDL_setenv("SDL_AUDIODRIVER", "", 1);
    }
  }
  bool initialised() const { return initialised_; }

 private:
  std::optional<std::string> old_;
  bool initialised_ = false;
};

// The SDL device, counting the buffers SDL's audio thread asks for.
class TCountingSDLDevice final : public engine::IAudioDevice, engine::IAudioRenderer {
 public:
  std::optional<engine::TDeviceFormat> Open(engine::IAudioRenderer& renderer) override {
    inner_ = &renderer;
    return device_.Open(*this);
  }
  void Play() override { device_.Play(); }
  void Pause() override { device_.Pause(); }
  void Resume() override { device_.Resume(); }
  void Close() override { device_.Close(); }
  void Render(std::span<int16_t> out) override {
    inner_->Render(out);
    buffers.fetch_add(1);
  }
  void Skip(size_t frames) override { inner_->Skip(frames); }
  std::atomic<int> buffers{0};

 private:
  platform::TSDLAudioDevice device_;
  engine::IAudioRenderer* inner_ = nullptr;
};

TEST(SoundGame, TheDeviceOpensWhileTheWindowLoadsAndClosesWithIt) {
  TPulledAudioDevice device;
  {
    TSoundGame game(&device);
    EXPECT_EQ(device.opens, 1) << "opened before the window is shown";
    EXPECT_TRUE(device.playing);
    EXPECT_EQ(game.form->DXSound1.Initialized(), true);
    game.Show();
    for (int i = 0; i < 10; ++i) game.Frame();
    EXPECT_EQ(device.closes, 0);
  }
  EXPECT_EQ(device.closes, 1);
}

TEST(SoundGame, AHeldJumpPlaysJumpTwiceOverlappingEachHeardFromItsBeginning) {
  TPulledAudioDevice device;
  TSoundGame game(&device);
  game.UseTestWaves();
  game.Show();
  std::vector<int16_t> heard;
  const auto frame = [&] {
    game.Frame();
    const std::vector<int16_t> buffer = device.Pull(kFramesPerTick);
    heard.insert(heard.end(), buffer.begin(), buffer.end());
  };
  for (int i = 0; i < 40; ++i) frame();  // fall to the floor
  game.keys.held = {VK_Z};
  for (int i = 0; i < 4; ++i) frame();
  game.keys.held = {};
  for (int i = 0; i < 80; ++i) frame();

  const engine::TMixSound jump = engine::ConvertWave(TestWave(3), 11025);
  std::vector<int> jump_frames;
  for (const auto& start : game.starts) {
    if (start.name == "jump") jump_frames.push_back(start.frame);
  }
  ASSERT_GE(jump_frames.size(), 2u);
  ASSERT_LT(kFramesPerTick * size_t(jump_frames[1] - jump_frames[0]), jump.size())
      << "the second start comes while the first still sounds";

  // Each start is heard from the buffer after its frame, from its first sample,
  // and sounds to its end; every other entry is silent here.
  ASSERT_EQ(game.starts.size(), jump_frames.size());
  for (size_t t = 0; t < heard.size(); ++t) {
    int expected = 0;
    for (int f : jump_frames) {
      const size_t from = kFramesPerTick * size_t(f);
      if (t >= from && t - from < jump.size()) expected += jump[t - from];
    }
    ASSERT_EQ(heard[t], expected) << "device frame " << t;
  }
}

TEST(SoundGame, JumpsBumpsAndFartsRunExactlyAsWithSoundOnEveryKindOfMachine) {
  TTrace with_sound;
  {
    TPulledAudioDevice device;
    TSoundGame game(&device);
    game.UseTestWaves();
    game.Show();
    with_sound = PlayScript(game, [&] { device.Pull(kFramesPerTick); });
  }
  int farts = 0, jumps = 0, bumps = 0;
  for (const auto& start : with_sound.starts) {
    farts += start.name.rfind("fart", 0) == 0 ? 1 : 0;
    jumps += start.name == "jump" ? 1 : 0;
    bumps += start.name == "hitceiling" ? 1 : 0;
  }
  ASSERT_GE(farts, 2);
  ASSERT_GE(jumps, 2);
  ASSERT_GE(bumps, 1);

  {
    TSoundGame game(nullptr);
    game.UseTestWaves();
    EXPECT_FALSE(game.form->DXSound1.Initialized());
    game.Show();
    EXPECT_EQ(PlayScript(game), with_sound) << "no sound device at all";
  }
  {
    TSDLAudioDriver driver("nonexistent");
    EXPECT_FALSE(driver.initialised());
    TCountingSDLDevice device;
    TSoundGame game(&device);
    game.UseTestWaves();
    EXPECT_FALSE(game.form->DXSound1.Initialized());
    game.Show();
    EXPECT_EQ(PlayScript(game), with_sound) << "SDL without an audio driver";
    EXPECT_EQ(device.buffers.load(), 0);
  }
  {
    TSDLAudioDriver driver("dummy");
    ASSERT_TRUE(driver.initialised()) << SDL_GetError();
    TCountingSDLDevice device;
    TSoundGame game(&device);
    game.UseTestWaves();
    EXPECT_TRUE(game.form->DXSound1.Initialized());
    EXPECT_TRUE(game.form->DXSound1.Ready(0));
    game.Show();
    EXPECT_EQ(PlayScript(game), with_sound) << "SDL's dummy device, mixing on its own thread";
    // The dummy driver asks for buffers at the pace of a real device, on its own thread.
    for (int wait = 0; wait < 200 && device.buffers.load() == 0; ++wait) SDL_Delay(5);
    EXPECT_GT(device.buffers.load(), 0);
  }
}

}  // namespace
}  // namespace stickpuff::testing
