/*
 * Builds a new set of held states from both devices and replaces InputStates with it at the end.
 * Starting from an empty set releases whatever is no longer held, and everything when the window
 * is behind.
 */
#include <cstddef>

#include "engine/dx_input.h"

namespace stickpuff::engine {

void TDXInput::Update() {
  TInputStates merged{};
  if (!ActiveOnly || foreground_) {
    if (KeyboardEnabled) {
      for (int32_t state = 0; state < kInputStateCount; ++state) {
        for (uint32_t key : KeyboardAssigns[static_cast<size_t>(state)]) {
          // Skips empty slots and codes outside the virtual-key range; one held key is enough for
          // the state.
          if (key >= 1 && key <= 255 && keyboard_.KeyDown(key)) {
            SetState(merged, state, true);
            break;
          }
        }
      }
    }
    if (JoystickEnabled) {
      const TJoystickReading stick = joystick_.Read();
      if (stick.Attached) {
        const auto beyond = [](int32_t axis, int32_t dead_zone_percent) {
          // A dead zone of 50 gives 500: an axis at 500 still rests, 501 counts.
          const int32_t threshold = 1000 * dead_zone_percent / 100;
          return axis > threshold ? 1 : (axis < -threshold ? -1 : 0);
        };
        const int x = beyond(stick.X, JoystickDeadZoneX);
        const int y = beyond(stick.Y, JoystickDeadZoneY);
        if (x < 0) SetState(merged, isLeft, true);
        if (x > 0) SetState(merged, isRight, true);
        if (y < 0) SetState(merged, isUp, true);
        if (y > 0) SetState(merged, isDown, true);
        for (int32_t i = 0; i < 32; ++i) {
          if ((stick.Buttons >> i) & 1u) SetState(merged, isButton1 + i, true);
        }
      }
    }
  }
  InputStates = merged;
}

}  // namespace stickpuff::engine
