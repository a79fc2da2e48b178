#pragma once
// The first joystick on SDL. It is looked for again whenever none is open, so
// one plugged in after start is used without a restart; one pulled out reads
// as no joystick from the next update on, leaving nothing held.

#include <SDL.h>

#include <cstdint>

#include "engine/dx_input.h"

namespace stickpuff::platform {

class TSDLJoystick final : public engine::IJoystickSource {
 public:
  TSDLJoystick() = default;
  ~TSDLJoystick() override;
  TSDLJoystick(const TSDLJoystick&) = delete;
  TSDLJoystick& operator=(const TSDLJoystick&) = delete;

  // Called once per frame by the input component. Needs SDL's joystick
  // subsystem; without it there is never a joystick.
  engine::TJoystickReading Read() override;

 private:
  SDL_Joystick* joystick_ = nullptr;
};

// An SDL axis position (-32768 .. 32767) on the input component's scale
// (-1000 .. +1000), truncated toward the centre.
int32_t ScaleJoystickAxis(Sint16 position);

}  // namespace stickpuff::platform
