#pragma once
// The machine as the main window sees it: one bundle of back ends, either the
// SDL ones (the game) or the headless twins (tests, the replay tool, benchmarks).
// The bundle must outlive the form.

#include "engine/dx_input.h"
#include "engine/dx_sound.h"
#include "engine/platform_interfaces.h"

namespace stickpuff::app {

struct TPlatformServices {
  engine::IClock& Clock;
  engine::IPresenter& Presenter;
  engine::IFontRasterizer& Font;
  engine::IKeyboardSource& Keyboard;
  engine::IJoystickSource& Joystick;
  // The sound output; null (or an engine::TNoAudioDevice) is a machine without sound.
  engine::IAudioDevice* Audio = nullptr;
};

}  // namespace stickpuff::app
