/*
 * Runs the game's form headless, with scripted keys and a clock moved by hand, one timer tick a
 * frame. The constructor resets the shared world, player and cloud state before it builds the
 * form, so a second game would upset one still running.
 */
#include "replay_game.h"

#include <stdexcept>
#include <string>

#include "clouds/random.h"
#include "player/player_state.h"
#include "world/level.h"

namespace stickpuff::replay {

bool TScriptedKeyboard::KeyDown(uint32_t virtual_key) {
  switch (virtual_key) {
    case KeyLeft:
      return held_.Left;
    case KeyRight:
      return held_.Right;
    case KeyJump:
      return held_.Jump;
    case KeyFart:
      return held_.Fart;
    default:
      return false;
  }
}

TReplayGame::TReplayGame(engine::IFontRasterizer& font) {
  world::ResetWorld();
  player::ResetPlayerState();
  clouds::RandSeed = 0;
  services_ = std::make_unique<app::TPlatformServices>(
      app::TPlatformServices{clock_, presenter_, font, keyboard_, joystick_, &no_sound_});
  form_ = std::make_unique<app::TForm1>(*services_);
  form_->DXWaveList1.OnStart = [this](const engine::TWaveCollectionItem& wave) {
    sounds_.push_back(wave.Name);
  };
  // Counts the ticks without changing what a tick does.
  form_->DXTimer1.OnTimer = [this, tick = form_->DXTimer1.OnTimer](uint32_t lag) {
    ++ticks_;
    // The capture copied the form's own handler before the assignment replaced it, so this call
    // does not come back here.
    tick(lag);
  };
  form_->Show();
}

// The form goes first: its display finalises while the back ends still exist.
TReplayGame::~TReplayGame() {
  form_.reset();
}

void TReplayGame::Frame() {
  sounds_.clear();
  presenter_.Forget();
  clock_.Advance(FrameMilliseconds);
  ++frames_run_;
  const uint64_t ticks_before = ticks_;
  form_->DXTimer1.Check();
  // From 7 ticks only 8 passes: still 7 means the timer did not fire, 9 that it fired twice.
  if (ticks_ != ticks_before + 1) {
    throw std::logic_error("frame " + std::to_string(frames_run_) +
                           ": the frame timer did not tick exactly once");
  }
}

}  // namespace stickpuff::replay
