#pragma once
// The input component: merges the keyboard and the first joystick into 36 held
// states, sampled once per frame by Update().

#include <array>
#include <cstddef>
#include <cstdint>

namespace stickpuff::engine {

// 36 states as a bit set: state n is bit (n mod 8) of byte (n div 8).
using TInputStates = std::array<uint8_t, 5>;

enum TDXInputState : int32_t {
  isUp = 0,
  isDown = 1,
  isLeft = 2,
  isRight = 3,
  isButton1 = 4,  // isButton1 + i is button i + 1, up to button 32
  isButton2 = 5,
  isButton32 = 35,
};
constexpr int32_t kInputStateCount = 36;

constexpr bool HasState(const TInputStates& states, int32_t state) {
  return state >= 0 && state < kInputStateCount && (states[state / 8] & (1u << (state % 8))) != 0;
}
constexpr void SetState(TInputStates& states, int32_t state, bool held) {
  if (state < 0 || state >= kInputStateCount) return;
  const auto bit = static_cast<uint8_t>(1u << (state % 8));
  states[state / 8] =
      static_cast<uint8_t>(held ? states[state / 8] | bit : states[state / 8] & ~bit);
}

// Held keys by Windows virtual-key code (1 to 255). Implemented by the SDL back
// end; asked once per key slot per Update().
class IKeyboardSource {
 public:
  virtual ~IKeyboardSource() = default;
  virtual bool KeyDown(uint32_t virtual_key) = 0;
};

// The first joystick, read once per Update(). Axes are scaled to -1000 .. +1000.
struct TJoystickReading {
  bool Attached = false;
  int32_t X = 0;
  int32_t Y = 0;
  uint32_t Buttons = 0;  // bit i: button i + 1
};
class IJoystickSource {
 public:
  virtual ~IJoystickSource() = default;
  virtual TJoystickReading Read() = 0;
};

// 36 rows of three virtual-key slots; 0 means no key.
using TKeyAssigns = std::array<std::array<uint32_t, 3>, kInputStateCount>;

// The table a new component starts with, the same as the one stored with the
// main window, so that a component without stored bindings plays alike.
constexpr TKeyAssigns DefaultKeyAssigns() {
  TKeyAssigns keys{};
  keys[isUp] = {0x4B, 0x26, 0x68};     // K, Up arrow, keypad 8
  keys[isDown] = {0x4A, 0x28, 0x62};   // J, Down arrow, keypad 2
  keys[isLeft] = {0x48, 0x25, 0x64};   // H, Left arrow, keypad 4
  keys[isRight] = {0x4C, 0x27, 0x66};  // L, Right arrow, keypad 6
  keys[isButton1] = {0x5A, 0x20, 0};   // Z, Space
  keys[isButton2] = {0x58, 0x0D, 0};   // X, Return
  keys[isButton1 + 8] = {0x71, 0, 0};  // button 9: F2
  return keys;
}

class TDXInput {
 public:
  TDXInput(IKeyboardSource& keyboard, IJoystickSource& joystick)
      : keyboard_(keyboard), joystick_(joystick) {}

  bool ActiveOnly = true;
  bool KeyboardEnabled = true;
  bool JoystickEnabled = true;
  int32_t JoystickDeadZoneX = 50;  // per cent of the half travel
  int32_t JoystickDeadZoneY = 50;
  TKeyAssigns KeyboardAssigns = DefaultKeyAssigns();

  // Samples every device into InputStates. The caller runs it once per frame.
  void Update();
  // Whether the main window is in front; while it is not, every state reads released.
  void SetForeground(bool foreground) { foreground_ = foreground; }

  TInputStates InputStates{};

  bool InputLeft() const { return HasState(InputStates, isLeft); }
  bool InputRight() const { return HasState(InputStates, isRight); }
  bool InputJump() const { return HasState(InputStates, isButton1); }
  bool InputFart() const { return HasState(InputStates, isButton2); }

 private:
  IKeyboardSource& keyboard_;
  IJoystickSource& joystick_;
  bool foreground_ = true;
};

// Null twins: nothing held, no joystick attached.
class TNoKeyboard final : public IKeyboardSource {
 public:
  bool KeyDown(uint32_t) override { return false; }
};
class TNoJoystick final : public IJoystickSource {
 public:
  TJoystickReading Read() override { return {}; }
};

}  // namespace stickpuff::engine
