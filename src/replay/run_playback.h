#pragma once
// A recording that drives the game before the player does: the game's --play,
// and a run opened in the web page. While it lasts the form reads the
// recording's inputs, the live keyboard and joystick read as nothing and
// Backspace is left to the recording's own restarts; once it ends, the live
// devices take over from the very next tick.

#include <optional>
#include <vector>

#include "engine/dx_input.h"
#include "replay/replay_script.h"
#include "replay/scripted_input.h"

namespace stickpuff::app {
class TForm1;
}

namespace stickpuff::replay {

class TRunPlayback {
 public:
  // `live_keyboard` and `live_joystick` must outlive the playback.
  TRunPlayback(engine::IKeyboardSource& live_keyboard, engine::IJoystickSource& live_joystick)
      : keyboard_(*this, live_keyboard), joystick_(*this, live_joystick) {}
  TRunPlayback(const TRunPlayback&) = delete;
  TRunPlayback& operator=(const TRunPlayback&) = delete;

  // The sources to build the form with.
  engine::IKeyboardSource& Keyboard() { return keyboard_; }
  engine::IJoystickSource& Joystick() { return joystick_; }

  // Plays `script` from the next tick on, in place of whatever was playing.
  void Play(std::vector<TScriptEntry> script);
  // Hands the game to the live devices from the next tick on.
  void Stop();
  // Whether the recording drives the game (false once it has ended, or without one).
  bool Playing() const { return playing_; }

  // Call just before each tick of `form` samples its input: the level starts
  // again where the recording does, and the tick gets the recording's inputs
  // while it lasts.
  void BeforeTick(app::TForm1& form);

 private:
  class TKeyboard final : public engine::IKeyboardSource {
   public:
    TKeyboard(TRunPlayback& playback, engine::IKeyboardSource& live)
        : playback_(playback), live_(live) {}
    bool KeyDown(uint32_t virtual_key) override;

   private:
    TRunPlayback& playback_;
    engine::IKeyboardSource& live_;
  };
  class TJoystick final : public engine::IJoystickSource {
   public:
    TJoystick(TRunPlayback& playback, engine::IJoystickSource& live)
        : playback_(playback), live_(live) {}
    engine::TJoystickReading Read() override;

   private:
    TRunPlayback& playback_;
    engine::IJoystickSource& live_;
  };

  TKeyboard keyboard_;
  TJoystick joystick_;
  std::optional<TScriptCursor> cursor_;
  TScriptedKeyboard played_keys_;
  bool playing_ = false;
};

}  // namespace stickpuff::replay
