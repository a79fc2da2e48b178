#include "platform/sdl_joystick.h"

#include <algorithm>

#include "platform/sdl_input_names.h"

namespace stickpuff::platform {
namespace {

constexpr int32_t kFullTravel = 1000;

// A pressed direction (d-pad, hat) is the axis pushed all the way; none
// pressed leaves the stick's own position.
int32_t Pushed(int32_t axis, bool negative, bool positive) {
  if (negative == positive) return axis;
  return negative ? -kFullTravel : kFullTravel;
}

}  // namespace

int32_t ScaleJoystickAxis(Sint16 position) {
  const int32_t p = position;
  return p >= 0 ? p * 1000 / 32767 : p * 1000 / 32768;
}

void TSDLJoystick::Open(int device_index) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 && SDL_IsGameController(device_index)) {
    controller_ = SDL_GameControllerOpen(device_index);
    if (controller_ != nullptr) {
      joystick_ = SDL_GameControllerGetJoystick(controller_);
      return;
    }
  }
  joystick_ = SDL_JoystickOpen(device_index);
}

void TSDLJoystick::Close() {
  if (controller_ != nullptr) {
    SDL_GameControllerClose(controller_);
  } else if (joystick_ != nullptr) {
    SDL_JoystickClose(joystick_);
  }
  controller_ = nullptr;
  joystick_ = nullptr;
}

engine::TJoystickReading TSDLJoystick::Read() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return {};
  // Takes in devices plugged in or out and the latest positions, also when
  // no event loop has run since the last frame.
  SDL_JoystickUpdate();
  if (joystick_ != nullptr && !SDL_JoystickGetAttached(joystick_)) Close();
  if (joystick_ == nullptr && SDL_NumJoysticks() > 0) Open(0);
  if (joystick_ == nullptr) return {};
  return controller_ != nullptr ? ReadController() : ReadRaw();
}

engine::TJoystickReading TSDLJoystick::ReadController() const {
  const auto held = [this](SDL_GameControllerButton button) {
    return SDL_GameControllerGetButton(controller_, button) != 0;
  };
  engine::TJoystickReading reading;
  reading.Attached = true;
  reading.X =
      Pushed(ScaleJoystickAxis(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX)),
             held(SDL_CONTROLLER_BUTTON_DPAD_LEFT), held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  reading.Y =
      Pushed(ScaleJoystickAxis(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY)),
             held(SDL_CONTROLLER_BUTTON_DPAD_UP), held(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  // Buttons by SDL's names in SDL's order: A is button 1 (jump), B button 2
  // (fart); X, Y, Back, Guide, Start, the stick clicks and the shoulders follow
  // as buttons 3 to 11, which the game does not read. The d-pad walks instead.
  for (int b = SDL_CONTROLLER_BUTTON_A; b < SDL_CONTROLLER_BUTTON_DPAD_UP; ++b) {
    if (held(static_cast<SDL_GameControllerButton>(b))) reading.Buttons |= 1u << b;
  }
  if (bound_) {
    // The settings' controls in place of the named ones: walking pushes the
    // axis all the way, as the d-pad does.
    const bool left = Held(settings::TGameAction::WalkLeft);
    const bool right = Held(settings::TGameAction::WalkRight);
    reading.X = left == right ? 0 : (left ? -kFullTravel : kFullTravel);
    reading.Buttons &= ~3u;
    if (Held(settings::TGameAction::Jump)) reading.Buttons |= 1u;
    if (Held(settings::TGameAction::Fart)) reading.Buttons |= 2u;
  }
  return reading;
}

bool TSDLJoystick::Held(settings::TGameAction action) const {
  for (const settings::TPadControl& control : bindings_.PadOf(action)) {
    if (control.Code < TSDLInputNames::kAxisHalves) {
      if (SDL_GameControllerGetButton(controller_,
                                      static_cast<SDL_GameControllerButton>(control.Code)) != 0) {
        return true;
      }
      continue;
    }
    // Past half-way, as the input component takes a stick.
    const int32_t position = ScaleJoystickAxis(
        SDL_GameControllerGetAxis(controller_, TSDLInputNames::AxisOf(control.Code)));
    if (TSDLInputNames::Positive(control.Code) ? position > kFullTravel / 2
                                               : position < -kFullTravel / 2) {
      return true;
    }
  }
  return false;
}

engine::TJoystickReading TSDLJoystick::ReadRaw() const {
  engine::TJoystickReading reading;
  reading.Attached = true;
  const int axes = SDL_JoystickNumAxes(joystick_);
  if (axes > 0) reading.X = ScaleJoystickAxis(SDL_JoystickGetAxis(joystick_, 0));
  if (axes > 1) reading.Y = ScaleJoystickAxis(SDL_JoystickGetAxis(joystick_, 1));
  if (SDL_JoystickNumHats(joystick_) > 0) {
    const Uint8 hat = SDL_JoystickGetHat(joystick_, 0);
    reading.X = Pushed(reading.X, (hat & SDL_HAT_LEFT) != 0, (hat & SDL_HAT_RIGHT) != 0);
    reading.Y = Pushed(reading.Y, (hat & SDL_HAT_UP) != 0, (hat & SDL_HAT_DOWN) != 0);
  }
  const int buttons = std::min(SDL_JoystickNumButtons(joystick_), 32);
  for (int i = 0; i < buttons; ++i) {
    if (SDL_JoystickGetButton(joystick_, i) != 0) reading.Buttons |= 1u << i;
  }
  return reading;
}

}  // namespace stickpuff::platform
