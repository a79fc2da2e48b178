// The main window's input component with its stored bindings: held keys and
// joystick readings to the four actions the game reads.

#include <gtest/gtest.h>

#include "case_names.h"

#include <cctype>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/form1.h"
#include "engine/dx_input.h"
#include "headless_game.h"

namespace stickpuff::testing {
namespace {

using engine::TJoystickReading;

// Hands back whatever the test last put in `reading`, as often as it is asked, so a stick or
// button stays held until the test changes it.
class TScriptedJoystick final : public engine::IJoystickSource {
 public:
  TJoystickReading Read() override { return reading; }
  TJoystickReading reading;
};

// The fields' order matters: the constants and expected values below fill them by position, as
// left, right, jump, fart. The defaulted comparison checks all four at once, so an action held
// that should not be fails a test just as a missing one does.
struct TActions {
  bool left = false, right = false, jump = false, fart = false;
  bool operator==(const TActions&) const = default;
};

// GoogleTest uses this to print both sides of a failed comparison as named actions.
std::ostream& operator<<(std::ostream& out, const TActions& a) {
  return out << "{left " << a.left << ", right " << a.right << ", jump " << a.jump << ", fart "
             << a.fart << "}";
}

// Virtual-key codes.
constexpr uint32_t H = 0x48, L = 0x4C, Z = 0x5A, X = 0x58, K = 0x4B, J = 0x4A, A = 0x41;
constexpr uint32_t Space = 0x20, Return = 0x0D, Escape = 0x1B, Left = 0x25, Up = 0x26, Right = 0x27,
                   Down = 0x28, F2 = 0x71;
constexpr uint32_t Pad2 = 0x62, Pad4 = 0x64, Pad5 = 0x65, Pad6 = 0x66, Pad8 = 0x68;

// The leading true marks the joystick as attached. The case of a detached one therefore spells out
// its reading instead of calling this.
TJoystickReading Stick(int32_t x, int32_t y = 0, uint32_t buttons = 0) {
  return {true, x, y, buttons};
}

class InputTest : public ::testing::Test {
 protected:
  InputTest()
      : services_{clock_, presenter_, font_, keys_, joystick_},
        form_(std::make_unique<app::TForm1>(services_)) {}

  // Update comes first because it takes in the keys and the stick; the four getters then report
  // that one sample. A change to `keys_` or `joystick_` therefore shows at the next call.
  TActions Sample() {
    engine::TDXInput& input = form_->DXInput1;
    input.Update();
    return {input.InputLeft(), input.InputRight(), input.InputJump(), input.InputFart()};
  }

  engine::TManualClock clock_;
  engine::TNullPresenter presenter_;
  engine::TNullFontRasterizer font_;
  THeldKeys keys_;
  TScriptedJoystick joystick_;
  // Members are built in the order they are declared, so the five sources must stay above this one
  // and the form below it. Destruction runs the other way, and the form goes before what it was
  // given.
  app::TPlatformServices services_;
  std::unique_ptr<app::TForm1> form_;
};

// An empty `stick` gives a case no joystick input, which leaves the keys alone to decide the
// result.
struct TInputCase {
  const char* what;
  std::set<uint32_t> keys;
  TJoystickReading stick;
  TActions expected;
};

class InputBindings : public InputTest, public ::testing::WithParamInterface<TInputCase> {};

// Found by GoogleTest through the type's namespace, so a case is shown by its description and not
// as raw bytes.
void PrintTo(const TInputCase& c, std::ostream* out) {
  *out << c.what;
}

// The second sample changes no input. It would fail if an action were reported just at the moment
// of the press.
TEST_P(InputBindings, HeldControlsGiveTheirActions) {
  keys_.held = GetParam().keys;
  joystick_.reading = GetParam().stick;
  EXPECT_EQ(Sample(), GetParam().expected) << GetParam().what;
  EXPECT_EQ(Sample(), GetParam().expected) << GetParam().what << ", held into the next frame";
}

constexpr TActions kNone{}, kLeft{true, false, false, false}, kRight{false, true, false, false},
    kJump{false, false, true, false}, kFart{false, false, false, true};

// Opposite directions do not cancel here: both arrows give left and right together, and choosing
// between them is left to whoever reads the actions.
INSTANTIATE_TEST_SUITE_P(
    Keys, InputBindings,
    ::testing::Values(TInputCase{"nothing held", {}, {}, kNone}, TInputCase{"H", {H}, {}, kLeft},
                      TInputCase{"Left arrow", {Left}, {}, kLeft},
                      TInputCase{"keypad 4", {Pad4}, {}, kLeft}, TInputCase{"L", {L}, {}, kRight},
                      TInputCase{"Right arrow", {Right}, {}, kRight},
                      TInputCase{"keypad 6", {Pad6}, {}, kRight}, TInputCase{"Z", {Z}, {}, kJump},
                      TInputCase{"Space", {Space}, {}, kJump}, TInputCase{"X", {X}, {}, kFart},
                      TInputCase{"Return (either Enter key)", {Return}, {}, kFart},
                      TInputCase{"both arrows", {Left, Right}, {}, {true, true, false, false}},
                      TInputCase{
                          "all four at once", {H, Right, Space, X}, {}, {true, true, true, true}},
                      TInputCase{"keys bound to states the game never reads",
                                 {K, J, Up, Down, Pad8, Pad2, F2},
                                 {},
                                 kNone},
                      TInputCase{"unbound keys", {A, Escape, Pad5}, {}, kNone}),
    stickpuff::testing::TCaseName());

// The threshold is exclusive on both sides: 500 of 1000 gives nothing and 501 gives a direction.
// 0xFFFFFFFC sets every button bit but the lowest two, so no other button may act. The detached
// reading has a full push and all buttons set, which shows that the attached flag overrides them.
// Keys and stick add up, neither replacing the other.
INSTANTIATE_TEST_SUITE_P(
    Joystick, InputBindings,
    ::testing::Values(TInputCase{"pushed exactly half-way left", {}, Stick(-500), kNone},
                      TInputCase{"pushed just beyond half-way left", {}, Stick(-501), kLeft},
                      TInputCase{"pushed exactly half-way right", {}, Stick(500), kNone},
                      TInputCase{"pushed just beyond half-way right", {}, Stick(501), kRight},
                      TInputCase{"fully left", {}, Stick(-1000), kLeft},
                      TInputCase{"fully right", {}, Stick(1000), kRight},
                      TInputCase{"up and down", {}, Stick(0, -1000), kNone},
                      TInputCase{"down", {}, Stick(0, 1000), kNone},
                      TInputCase{"button 1", {}, Stick(0, 0, 0b01), kJump},
                      TInputCase{"button 2", {}, Stick(0, 0, 0b10), kFart},
                      TInputCase{"buttons 3 to 32", {}, Stick(0, 0, 0xFFFFFFFCu), kNone},
                      TInputCase{"a reading of a joystick that is not attached",
                                 {},
                                 {false, -1000, 1000, 0xFFFFFFFFu},
                                 kNone},
                      TInputCase{"keyboard and joystick together: H and stick right",
                                 {H},
                                 Stick(1000),
                                 {true, true, false, false}},
                      TInputCase{"keyboard and joystick together: Z and button 2",
                                 {Z},
                                 Stick(0, 0, 0b10),
                                 {false, false, true, true}}),
    stickpuff::testing::TCaseName());

// Builds a component without a form and compares its whole key table with the form's, so the
// defaults and the stored bindings cannot drift apart unnoticed.
TEST_F(InputTest, ANewComponentStartsWithTheTableStoredWithTheWindow) {
  const engine::TDXInput fresh(keys_, joystick_);
  EXPECT_EQ(fresh.KeyboardAssigns, form_->DXInput1.KeyboardAssigns);
}

// Two keys of one action are held and then one is let go: the action must last until the final key
// is up.
TEST_F(InputTest, AnyOneKeyOfARowKeepsItsActionHeld) {
  keys_.held = {H, Left};
  EXPECT_EQ(Sample(), kLeft);
  keys_.held = {H};  // Left arrow released
  EXPECT_EQ(Sample(), kLeft);
  keys_.held = {};
  EXPECT_EQ(Sample(), kNone);
}

TEST_F(InputTest, NothingIsHeldWhileTheWindowIsNotInFrontAndHeldControlsCountAgainOnReturn) {
  keys_.held = {Left, Z};
  joystick_.reading = Stick(0, 0, 0b10);
  EXPECT_EQ(Sample(), (TActions{true, false, true, true}));
  form_->DXInput1.SetForeground(false);
  EXPECT_EQ(Sample(), kNone);
  // Sample has just updated the component, so this looks at the states after that update,
  // including those the four getters do not cover.
  EXPECT_EQ(form_->DXInput1.InputStates, engine::TInputStates{}) << "every state, not only four";
  EXPECT_EQ(Sample(), kNone);
  form_->DXInput1.SetForeground(true);
  EXPECT_EQ(Sample(), (TActions{true, false, true, true})) << "no new press needed";
}

// The stick is at full left with both buttons down when it goes, so a state carried over from the
// last good reading would show up in the next sample.
TEST_F(InputTest, AJoystickPulledOutMidGameLeavesNothingHeld) {
  joystick_.reading = Stick(-1000, 0, 0b11);
  EXPECT_EQ(Sample(), (TActions{true, false, true, true}));
  joystick_.reading = {};  // gone
  EXPECT_EQ(Sample(), kNone);
  keys_.held = {L};
  EXPECT_EQ(Sample(), kRight) << "the keyboard goes on alone";
}

}  // namespace
}  // namespace stickpuff::testing
