#pragma once
// The first joystick on SDL. A game pad SDL knows (it has a game-controller
// mapping for it) is read by its named controls: the d-pad and the left stick
// walk, A (south) is button 1 and jumps, B (east) is button 2 and farts. Any
// other joystick is read raw: its first two axes, its first hat, its buttons
// by number. It is looked for again whenever none is open, so one plugged in
// after start is used without a restart; one pulled out reads as no joystick
// from the next update on, leaving nothing held. Once bound to the player's
// settings, a pad SDL knows walks, jumps and farts with the controls the
// settings give those actions instead.

#include <SDL.h>

#include <cstdint>

#include "engine/dx_input.h"
#include "settings/bindings.h"

namespace stickpuff::platform {

class TSDLJoystick final : public engine::IJoystickSource {
 public:
  TSDLJoystick() = default;
  ~TSDLJoystick() override { Close(); }
  TSDLJoystick(const TSDLJoystick&) = delete;
  TSDLJoystick& operator=(const TSDLJoystick&) = delete;

  // Called once per frame by the input component. Needs SDL's joystick
  // subsystem (without it there is never a joystick) and its game-controller
  // subsystem for pads to be read by name (without it every pad is raw).
  engine::TJoystickReading Read() override;

  // Whether the open joystick is read through a game-controller mapping.
  bool ReadsAsGameController() const { return controller_ != nullptr; }

  void Bind(const settings::TBindings& bindings) {
    bindings_ = bindings;
    bound_ = true;
  }

  // Lets the joystick go; must happen before SDL shuts down. The next Read looks again.
  void Close();

 private:
  void Open(int device_index);
  engine::TJoystickReading ReadController() const;
  engine::TJoystickReading ReadRaw() const;
  // Whether any control the settings give `action` is held.
  bool Held(settings::TGameAction action) const;

  SDL_Joystick* joystick_ = nullptr;
  SDL_GameController* controller_ = nullptr;  // owns joystick_ when set
  settings::TBindings bindings_;
  bool bound_ = false;
};

// An SDL axis position (-32768 .. 32767) on the input component's scale
// (-1000 .. +1000), truncated toward the centre.
int32_t ScaleJoystickAxis(Sint16 position);

}  // namespace stickpuff::platform
