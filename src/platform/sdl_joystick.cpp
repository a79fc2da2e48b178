#include "platform/sdl_joystick.h"

#include <algorithm>

namespace stickpuff::platform {

int32_t ScaleJoystickAxis(Sint16 position) {
  const int32_t p = position;
  return p >= 0 ? p * 1000 / 32767 : p * 1000 / 32768;
}

TSDLJoystick::~TSDLJoystick() {
  if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
}

engine::TJoystickReading TSDLJoystick::Read() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return {};
  // Takes in devices plugged in or out and the latest positions, also when
  // no event loop has run since the last frame.
  SDL_JoystickUpdate();
  if (joystick_ != nullptr && !SDL_JoystickGetAttached(joystick_)) {
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
  }
  if (joystick_ == nullptr && SDL_NumJoysticks() > 0) joystick_ = SDL_JoystickOpen(0);
  if (joystick_ == nullptr) return {};

  engine::TJoystickReading reading;
  reading.Attached = true;
  const int axes = SDL_JoystickNumAxes(joystick_);
  if (axes > 0) reading.X = ScaleJoystickAxis(SDL_JoystickGetAxis(joystick_, 0));
  if (axes > 1) reading.Y = ScaleJoystickAxis(SDL_JoystickGetAxis(joystick_, 1));
  const int buttons = std::min(SDL_JoystickNumButtons(joystick_), 32);
  for (int i = 0; i < buttons; ++i) {
    if (SDL_JoystickGetButton(joystick_, i) != 0) reading.Buttons |= 1u << i;
  }
  return reading;
}

}  // namespace stickpuff::platform
