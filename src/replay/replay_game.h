#pragma once
// The whole game on headless back ends, for every driver that plays a run
// without a window (the replay tool, a check of a run, tests): the real TForm1
// shown the way the application shows it, a clock that moves exactly 16 ms per frame, held keys
// from the script, no window and no sound device. Every run of the same script
// therefore plays the same frames on every machine.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/platform_services.h"
#include "engine/dx_input.h"
#include "engine/dx_sound.h"
#include "engine/platform_interfaces.h"
#include "engine/surface.h"
#include "replay/replay_script.h"
#include "replay/scripted_input.h"
#include "replay/tick_tap.h"
#include "world/level.h"

namespace stickpuff::replay {

// Keeps the frame the game presents, so it can be written out as it was shown.
class TCapturingPresenter final : public engine::IPresenter {
 public:
  void Present(const engine::TSurface& surface, const engine::TDamage& damage) override {
    last_ = &surface;
    damage_ = damage;
  }
  // The surface presented since the last Forget(), or null. Valid until the next frame.
  const engine::TSurface* Presented() const { return last_; }
  // What that frame changed of the one before.
  const engine::TDamage& Damage() const { return damage_; }
  void Forget() { last_ = nullptr; }

 private:
  const engine::TSurface* last_ = nullptr;
  engine::TDamage damage_;
};

class TReplayGame {
 public:
  static constexpr uint32_t FrameMilliseconds = 16;

  // Puts the game's shared state back to the program's start, builds the form
  // on `level` and shows it (FormShow, then the display's initialisation).
  // `font` renders the heads-up text and must outlive the game.
  explicit TReplayGame(engine::IFontRasterizer& font,
                       const world::TLevel& level = world::BuiltInLevel());
  ~TReplayGame();
  TReplayGame(const TReplayGame&) = delete;
  TReplayGame& operator=(const TReplayGame&) = delete;

  void Hold(const TInputs& inputs) { keyboard_.Hold(inputs); }
  // Starts the level again before the next frame, as Backspace does.
  void Restart() { form_->Restart(); }

  // Advances the clock by one interval and runs exactly one tick of the frame
  // timer; throws std::logic_error if the timer does not tick exactly once. An
  // exception from the game's own handler passes through, the frame counted.
  void Frame();
  uint64_t FramesRun() const { return frames_run_; }

  // The names of the waves started during the last frame, in the order started.
  const std::vector<std::string>& SoundsOfFrame() const { return tap_->SoundsOfTick(); }
  // The surface presented by the last frame, or null when it presented none.
  const engine::TSurface* PresentedFrame() const { return presenter_.Presented(); }
  // What the last frame presented changed of the frame before.
  const engine::TDamage& PresentedDamage() const { return presenter_.Damage(); }

  app::TForm1& Form() { return *form_; }

 private:
  engine::TManualClock clock_;
  TCapturingPresenter presenter_;
  TScriptedKeyboard keyboard_;
  engine::TNoJoystick joystick_;
  engine::TNoAudioDevice no_sound_;  // waves still start (and are traced); nothing plays
  std::unique_ptr<app::TPlatformServices> services_;
  std::unique_ptr<app::TForm1> form_;
  std::unique_ptr<TTickTap> tap_;
  uint64_t frames_run_ = 0;
};

}  // namespace stickpuff::replay
