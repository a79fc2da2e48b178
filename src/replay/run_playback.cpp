/*
 * Switches the form's input between a script and the live devices on one flag, playing_, which
 * BeforeTick settles before the tick reads its input.
 */
#include "replay/run_playback.h"

#include <utility>

#include "app/form1.h"

namespace stickpuff::replay {

bool TRunPlayback::TKeyboard::KeyDown(uint32_t virtual_key) {
  return playback_.playing_ ? playback_.played_keys_.KeyDown(virtual_key)
                            : live_.KeyDown(virtual_key);
}

engine::TJoystickReading TRunPlayback::TJoystick::Read() {
  return playback_.playing_ ? engine::TJoystickReading{} : live_.Read();
}

void TRunPlayback::Play(std::vector<TScriptEntry> script) {
  // A script without frames leaves the live devices on, yet its restarts are still taken at the
  // next BeforeTick.
  playing_ = TotalFrames(script) > 0;
  cursor_.emplace(std::move(script));
}

void TRunPlayback::Stop() {
  cursor_.reset();
  playing_ = false;
}

void TRunPlayback::BeforeTick(app::TForm1& form) {
  if (cursor_) {
    while (cursor_->TakeRestart()) form.Restart();
    // Next gives nothing on the call after the last frame, so that same tick already reads the
    // live devices.
    const std::optional<TInputs> inputs = cursor_->Next();
    playing_ = inputs.has_value();
    if (playing_) played_keys_.Hold(*inputs);
  }
  form.RestartKeyEnabled = !playing_;  // the recording's own restarts only, while it plays
}

}  // namespace stickpuff::replay
