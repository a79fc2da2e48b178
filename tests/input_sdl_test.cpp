// The SDL input back ends as the input component reads them: keys by
// virtual-key code through SDL's key state, and the first joystick through
// SDL's virtual joysticks, plugged in and pulled out while the game runs.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/form1.h"
#include "engine/dx_input.h"
#include "platform/sdl_joystick.h"
#include "platform/sdl_keyboard.h"

namespace stickpuff::testing {
namespace {

TEST(JoystickAxis, ScalesSDLPositionsToAThousandEachWay) {
  const struct {
    Sint16 position;
    int32_t scaled;
  } cases[] = {{0, 0},         {32767, 1000},  {-32768, -1000}, {16384, 500}, {-16384, -500},
               {16417, 501},   {-16417, -501}, {32, 0},         {33, 1},      {-33, -1},
               {-32767, -999}, {1, 0},         {-1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ScaleJoystickAxis(c.position), c.scaled) << "SDL position " << c.position;
  }
}

// The main window on SDL's keyboard and joystick; everything else headless.
class SDLInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);  // the key map comes with the video subsystem
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    services_ = std::make_unique<app::TPlatformServices>(
        app::TPlatformServices{clock_, presenter_, font_, keyboard_, joystick_});
    form_ = std::make_unique<app::TForm1>(*services_);
  }
  void TearDown() override {
    ReleaseAllKeys();
    form_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
  }

  // SDL has no call that presses a key; its key state array is what
  // TSDLKeyboard reads, so the test writes it.
  static Uint8* KeyState() { return const_cast<Uint8*>(SDL_GetKeyboardState(nullptr)); }
  void Hold(std::vector<SDL_Scancode> keys) {
    for (SDL_Scancode key : keys) KeyState()[key] = 1;
    held_.insert(held_.end(), keys.begin(), keys.end());
  }
  void ReleaseAllKeys() {
    for (SDL_Scancode key : held_) KeyState()[key] = 0;
    held_.clear();
    SDL_SetModState(KMOD_NONE);
  }

  engine::TDXInput& Input() {
    form_->DXInput1.Update();
    return form_->DXInput1;
  }

  engine::TManualClock clock_;
  engine::TNullPresenter presenter_;
  engine::TNullFontRasterizer font_;
  platform::TSDLKeyboard keyboard_;
  platform::TSDLJoystick joystick_;
  std::unique_ptr<app::TPlatformServices> services_;
  std::unique_ptr<app::TForm1> form_;
  std::vector<SDL_Scancode> held_;
};

TEST_F(SDLInputTest, KeysAreFoundByVirtualKeyCodeKeypadByPlaceWhateverNumLockSays) {
  const struct {
    const char* what;
    SDL_Scancode held;
    uint32_t virtual_key;
    bool down;
  } cases[] = {
      {"keypad 4", SDL_SCANCODE_KP_4, 0x64, true},
      {"keypad 6", SDL_SCANCODE_KP_6, 0x66, true},
      {"keypad 8", SDL_SCANCODE_KP_8, 0x68, true},
      {"keypad 2", SDL_SCANCODE_KP_2, 0x62, true},
      {"keypad Enter as Return", SDL_SCANCODE_KP_ENTER, 0x0D, true},
      {"main Enter as Return", SDL_SCANCODE_RETURN, 0x0D, true},
      {"the key that types H", SDL_SCANCODE_H, 0x48, true},
      {"Left arrow", SDL_SCANCODE_LEFT, 0x25, true},
      {"Space", SDL_SCANCODE_SPACE, 0x20, true},
      {"F2", SDL_SCANCODE_F2, 0x71, true},
      {"keypad 5 is not keypad 4", SDL_SCANCODE_KP_5, 0x64, false},
      {"Left arrow is not keypad 4", SDL_SCANCODE_LEFT, 0x64, false},
      {"keypad 4 is not the 4 key", SDL_SCANCODE_KP_4, 0x34, false},
      {"J is not H", SDL_SCANCODE_J, 0x48, false},
  };
  for (SDL_Keymod num_lock : {KMOD_NONE, KMOD_NUM}) {
    for (const auto& c : cases) {
      SDL_SetModState(num_lock);
      Hold({c.held});
      EXPECT_EQ(keyboard_.KeyDown(c.virtual_key), c.down)
          << c.what << (num_lock == KMOD_NUM ? ", Num Lock on" : ", Num Lock off");
      ReleaseAllKeys();
    }
  }
}

TEST_F(SDLInputTest, KeypadAndEnterKeysDriveTheActionsWithNumLockOnAndOff) {
  for (SDL_Keymod num_lock : {KMOD_NONE, KMOD_NUM}) {
    SDL_SetModState(num_lock);
    Hold({SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_ENTER});
    EXPECT_TRUE(Input().InputLeft()) << num_lock;
    EXPECT_TRUE(Input().InputFart()) << num_lock;
    ReleaseAllKeys();
    SDL_SetModState(num_lock);
    Hold({SDL_SCANCODE_KP_6});
    EXPECT_TRUE(Input().InputRight()) << num_lock;
    EXPECT_FALSE(Input().InputLeft()) << num_lock;
    ReleaseAllKeys();
  }
}

// A virtual joystick, plugged in on construction, pulled out on Unplug.
class TVirtualJoystick {
 public:
  TVirtualJoystick() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    handle_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
  }
  ~TVirtualJoystick() { Unplug(); }
  bool Plugged() const { return handle_ != nullptr; }
  void Move(Sint16 x, Sint16 y) {
    SDL_JoystickSetVirtualAxis(handle_, 0, x);
    SDL_JoystickSetVirtualAxis(handle_, 1, y);
  }
  void Button(int index, bool down) {
    SDL_JoystickSetVirtualButton(handle_, index, down ? SDL_PRESSED : SDL_RELEASED);
  }
  void Unplug() {
    if (handle_ == nullptr) return;
    SDL_JoystickClose(handle_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }
    handle_ = nullptr;
  }

 private:
  int index_ = -1;
  SDL_Joystick* handle_ = nullptr;
};

TEST_F(SDLInputTest, AJoystickPluggedInAfterStartIsUsedAndOnePulledOutLeavesNothingHeld) {
  if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joystick is attached";
  EXPECT_FALSE(joystick_.Read().Attached) << "no joystick at start: no states, no message";
  EXPECT_EQ(Input().InputStates, engine::TInputStates{});

  TVirtualJoystick pad;
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  pad.Move(-32768, 32767);
  pad.Button(0, true);
  pad.Button(1, true);
  pad.Button(3, true);
  const engine::TJoystickReading reading = joystick_.Read();
  EXPECT_TRUE(reading.Attached);
  EXPECT_EQ(reading.X, -1000);
  EXPECT_EQ(reading.Y, 1000);
  EXPECT_EQ(reading.Buttons, 0b1011u);
  EXPECT_TRUE(Input().InputLeft());
  EXPECT_TRUE(Input().InputJump());
  EXPECT_TRUE(Input().InputFart());

  pad.Move(16384, 0);  // half-way right: inside the dead zone
  pad.Button(0, false);
  EXPECT_FALSE(Input().InputRight());
  EXPECT_FALSE(Input().InputLeft());
  EXPECT_FALSE(Input().InputJump());
  pad.Move(16417, 0);  // just beyond
  EXPECT_TRUE(Input().InputRight());

  pad.Unplug();  // mid-game, with the stick right and button 2 held
  EXPECT_EQ(Input().InputStates, engine::TInputStates{});
  EXPECT_FALSE(joystick_.Read().Attached);

  TVirtualJoystick again;  // plugged back in: used again without a restart
  ASSERT_TRUE(again.Plugged()) << SDL_GetError();
  again.Button(1, true);
  EXPECT_TRUE(Input().InputFart());
}

}  // namespace
}  // namespace stickpuff::testing
