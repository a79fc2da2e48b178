#include "replay/replay_game.h"

#include <stdexcept>
#include <string>

#include "clouds/random.h"
#include "player/player_state.h"
#include "world/level.h"

namespace stickpuff::replay {

TReplayGame::TReplayGame(engine::IFontRasterizer& font, const world::TLevel& level) {
  world::ResetWorld();
  player::ResetPlayerState();
  clouds::RandSeed = 0;
  services_ = std::make_unique<app::TPlatformServices>(
      app::TPlatformServices{clock_, presenter_, font, keyboard_, joystick_, &no_sound_});
  form_ = std::make_unique<app::TForm1>(*services_);
  form_->Level = level;
  tap_ = std::make_unique<TTickTap>(*form_);  // counts the ticks and hears the waves
  form_->Show();
}

// The form goes first: its display finalises while the back ends still exist.
TReplayGame::~TReplayGame() {
  form_.reset();
  tap_.reset();
}

void TReplayGame::Frame() {
  presenter_.Forget();
  clock_.Advance(FrameMilliseconds);
  ++frames_run_;
  const uint64_t ticks_before = tap_->Ticks();
  form_->DXTimer1.Check();
  if (tap_->Ticks() != ticks_before + 1) {
    throw std::logic_error("frame " + std::to_string(frames_run_) +
                           ": the frame timer did not tick exactly once");
  }
}

}  // namespace stickpuff::replay
