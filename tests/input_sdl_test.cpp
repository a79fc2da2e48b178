// The SDL input back ends as the input component reads them: keys by
// virtual-key code through SDL's key state, and the first joystick through
// SDL's virtual joysticks, plugged in and pulled out while the game runs.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "engine/dx_input.h"
#include "platform/sdl_joystick.h"
#include "platform/sdl_keyboard.h"

namespace stickpuff::testing {
namespace {

// The expected values fit a rule that divides each side by its own end of the range and truncates
// toward zero: 32767 gives exactly 1000 and -32768 exactly -1000, while -32767 * 1000 / 32768 =
// -999.97 gives -999. One step is worth about 32.8 positions, so 32 is still 0 and 33 is already
// 1. The pair 16384 (500) and 16417 (501) comes back below as the edge of the dead zone.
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
  // A failed ASSERT here skips the test body, but TearDown still runs, so TearDown has to cope
  // with a form_ that was never made.
  void SetUp() override {
    // The last argument 0 means do not overwrite: a video driver already chosen in the environment
    // stays in force.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);  // the key map comes with the video subsystem
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    services_ = std::make_unique<app::TPlatformServices>(
        app::TPlatformServices{clock_, presenter_, font_, keyboard_, joystick_});
    form_ = std::make_unique<app::TForm1>(*services_);
  }
  // Undoes SetUp in reverse: the form goes while SDL is still up, and the subsystems are quit
  // last. The keys come first because the state array and the modifier state belong to SDL, not to
  // the fixture, and a key left at 1 could show up in the next test.
  void TearDown() override {
    ReleaseAllKeys();
    form_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
  }

  // SDL has no call that presses a key; its key state array is what
  // TSDLKeyboard reads, so the test writes it.
  static Uint8* KeyState() { return const_cast<Uint8*>(SDL_GetKeyboardState(nullptr)); }
  // Adds to the keys already held instead of replacing them. Each key written is remembered in
  // held_, since ReleaseAllKeys clears just those entries and not the whole array.
  void Hold(std::vector<SDL_Scancode> keys) {
    for (SDL_Scancode key : keys) KeyState()[key] = 1;
    held_.insert(held_.end(), keys.begin(), keys.end());
  }
  // Also clears the modifier state, Num Lock included, so a test that loops over Num Lock must set
  // it again after each call.
  void ReleaseAllKeys() {
    for (SDL_Scancode key : held_) KeyState()[key] = 0;
    held_.clear();
    SDL_SetModState(KMOD_NONE);
  }

  // Polls the devices anew on every call, so an expectation written as Input().InputLeft() sees
  // whatever was pressed or moved just before it. Keep the reference and read it twice, and both
  // reads come from the same poll.
  engine::TDXInput& Input() {
    form_->DXInput1.Update();
    return form_->DXInput1;
  }

  // Members are destroyed in reverse order, so the back ends declared here outlive services_, and
  // services_ outlives form_.
  engine::TManualClock clock_;
  engine::TNullPresenter presenter_;
  engine::TNullFontRasterizer font_;
  platform::TSDLKeyboard keyboard_;
  platform::TSDLJoystick joystick_;
  std::unique_ptr<app::TPlatformServices> services_;
  std::unique_ptr<app::TForm1> form_;
  std::vector<SDL_Scancode> held_;
};

// In this table a keypad digit is 0x60 plus the digit, so keypad 4 is 0x64, while the 4 of the
// main row is 0x34. Both Enter keys answer to the one code 0x0D.
TEST_F(SDLInputTest, KeysAreFoundByVirtualKeyCodeKeypadByPlaceWhateverNumLockSays) {
  const struct {
    const char* what;
    SDL_Scancode held;
    uint32_t virtual_key;
    // The rows with false hold a near neighbour of the key asked for, so a lookup that matches too
    // much fails as surely as one that finds nothing.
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
      // Set inside the inner loop because ReleaseAllKeys at the end of the previous row has put
      // the modifiers back to none.
      SDL_SetModState(num_lock);
      Hold({c.held});
      EXPECT_EQ(keyboard_.KeyDown(c.virtual_key), c.down)
          << c.what << (num_lock == KMOD_NUM ? ", Num Lock on" : ", Num Lock off");
      // Without this the keypad 4 of the first row would still be down when a later row expects
      // 0x64 to be up.
      ReleaseAllKeys();
    }
  }
}

// The same keys as above, now taken through the input component to the actions: keypad 4 and 6
// walk, keypad Enter farts.
TEST_F(SDLInputTest, KeypadAndEnterKeysDriveTheActionsWithNumLockOnAndOff) {
  for (SDL_Keymod num_lock : {KMOD_NONE, KMOD_NUM}) {
    SDL_SetModState(num_lock);
    Hold({SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_ENTER});
    EXPECT_TRUE(Input().InputLeft()) << num_lock;
    EXPECT_TRUE(Input().InputFart()) << num_lock;
    ReleaseAllKeys();
    // Needed again: the release just above has switched Num Lock off.
    SDL_SetModState(num_lock);
    Hold({SDL_SCANCODE_KP_6});
    EXPECT_TRUE(Input().InputRight()) << num_lock;
    // Shows that the keypad 4 held a moment ago does not linger in the component once it is
    // released.
    EXPECT_FALSE(Input().InputLeft()) << num_lock;
    ReleaseAllKeys();
  }
}

// A virtual joystick, plugged in on construction, pulled out on Unplug.
class TVirtualJoystick {
 public:
  // Two axes, four buttons and no hat. Attaching yields a device index, negative on failure; the
  // device is then opened because the calls that move it take a handle. On failure handle_ stays
  // null, which the test checks through Plugged.
  TVirtualJoystick() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    handle_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
  }
  ~TVirtualJoystick() { Unplug(); }
  bool Plugged() const { return handle_ != nullptr; }
  // SDL hands virtual values on at its next joystick update, so a change made here shows in a poll
  // made after it, not in a reading already taken.
  void Move(Sint16 x, Sint16 y) {
    SDL_JoystickSetVirtualAxis(handle_, 0, x);
    SDL_JoystickSetVirtualAxis(handle_, 1, y);
  }
  void Button(int index, bool down) {
    SDL_JoystickSetVirtualButton(handle_, index, down ? SDL_PRESSED : SDL_RELEASED);
  }
  // The early return makes a second call harmless, which matters because the destructor calls this
  // again after a test has pulled the stick out itself. The handle is closed before the device
  // behind it is detached.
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
  // The reader takes the first joystick, so a real one would be read in place of the virtual one
  // and make the expectations meaningless.
  if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joystick is attached";
  EXPECT_FALSE(joystick_.Read().Attached) << "no joystick at start: no states, no message";
  EXPECT_EQ(Input().InputStates, engine::TInputStates{});

  TVirtualJoystick pad;
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  // Both ends of the range at once: -32768 scales to -1000 and 32767 to 1000.
  pad.Move(-32768, 32767);
  pad.Button(0, true);
  pad.Button(1, true);
  pad.Button(3, true);
  const engine::TJoystickReading reading = joystick_.Read();
  EXPECT_TRUE(reading.Attached);
  EXPECT_EQ(reading.X, -1000);
  EXPECT_EQ(reading.Y, 1000);
  // One bit for each button, lowest first: buttons 0, 1 and 3 give 1 + 2 + 8 = 11. Bit 2 stays
  // clear, so the bits are seen to keep their places.
  EXPECT_EQ(reading.Buttons, 0b1011u);
  // The X axis at -1000 is left, button 0 jumps and button 1 farts; the Y axis and button 3 add no
  // action checked here.
  EXPECT_TRUE(Input().InputLeft());
  EXPECT_TRUE(Input().InputJump());
  EXPECT_TRUE(Input().InputFart());

  // 16384 scales to 500 and counts as centred; 16417 below scales to 501 and counts as right. The
  // dead zone therefore includes 500 itself.
  pad.Move(16384, 0);  // half-way right: inside the dead zone
  pad.Button(0, false);
  EXPECT_FALSE(Input().InputRight());
  EXPECT_FALSE(Input().InputLeft());
  EXPECT_FALSE(Input().InputJump());
  pad.Move(16417, 0);  // just beyond
  EXPECT_TRUE(Input().InputRight());

  pad.Unplug();  // mid-game, with the stick right and button 2 held
  // The last values were X at 501 and button 1 down. An empty set shows that the component drops
  // them when the device goes, not just that it stops updating them.
  EXPECT_EQ(Input().InputStates, engine::TInputStates{});
  EXPECT_FALSE(joystick_.Read().Attached);

  TVirtualJoystick again;  // plugged back in: used again without a restart
  ASSERT_TRUE(again.Plugged()) << SDL_GetError();
  // Button index 1 is the second button, the one that farts. Finding it shows that the reader
  // opened the new device after losing the old one.
  again.Button(1, true);
  EXPECT_TRUE(Input().InputFart());
}

// ---- game controllers: pads SDL has a mapping for, and raw joysticks ---------

// A virtual device described in full, plugged in on construction and pulled
// out on Unplug; `mapping` (SDL's mapping text without the GUID and name) makes
// it a pad SDL knows.
class TVirtualPad {
 public:
  // A null `mapping` leaves the device to SDL: the tests expect the game controller type to be
  // read as a pad and the unknown type as a raw joystick. `name` goes into a comma-separated
  // mapping line, so it must not contain a comma.
  TVirtualPad(const char* name, SDL_JoystickType type, int axes, int buttons, int hats,
              const char* mapping = nullptr) {
    // Zeroed first, so the fields not set below, SDL's optional callbacks among them, are null.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = name;
    // With a vendor and a product the device's GUID takes SDL's standard form,
    // which mappings name without the CRC of the device's name (bytes 2 and 3).
    desc.vendor_id = 0x5350;
    // Each device made in this process gets a product number of its own and so a GUID of its own.
    // SDL finds mappings by GUID, so a mapping added for one pad cannot fit another.
    desc.product_id = static_cast<Uint16>(next_product_++);
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // handle_ stays null, and the tests stop on Plugged.
    if (index < 0) return;
    if (mapping != nullptr) {
      SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(index);
      guid.data[2] = 0;
      guid.data[3] = 0;
      // A GUID is 16 bytes, written as 32 hex digits and a terminating null, so 64 is ample.
      char text[64];
      SDL_JoystickGetGUIDString(guid, text, sizeof text);
      // The full line is GUID, name, mapping. It is added before the constructor returns, so the
      // reader first meets this device with its mapping in place.
      SDL_GameControllerAddMapping((std::string(text) + "," + name + "," + mapping).c_str());
    }
    handle_ = SDL_JoystickOpen(index);
  }
  ~TVirtualPad() { Unplug(); }
  bool Plugged() const { return handle_ != nullptr; }
  void Axis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(handle_, axis, value); }
  void Button(int button, bool down) {
    SDL_JoystickSetVirtualButton(handle_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  // Moves the first hat only; a second hat, where a test asks for one, stays centred.
  void Hat(Uint8 value) { SDL_JoystickSetVirtualHat(handle_, 0, value); }
  void Unplug() {
    if (handle_ == nullptr) return;
    // The ID has to be asked for while the handle is still open.
    const SDL_JoystickID id = SDL_JoystickInstanceID(handle_);
    SDL_JoystickClose(handle_);
    handle_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      // Matched by instance ID because device indexes shift as devices come and go. Where two
      // devices are plugged in, taking one out must leave the other alone.
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  static inline int next_product_ = 1;
  SDL_Joystick* handle_ = nullptr;
};

// The four actions as a word, for readable comparisons: "L R J F" with '.' for released.
std::string Actions(const engine::TDXInput& input) {
  // Takes an input already updated, so all four letters come from the same poll. Walking left
  // while farting reads "L..F".
  std::string held = "....";
  if (input.InputLeft()) held[0] = 'L';
  if (input.InputRight()) held[1] = 'R';
  if (input.InputJump()) held[2] = 'J';
  if (input.InputFart()) held[3] = 'F';
  return held;
}

class GameControllerTest : public SDLInputTest {
 protected:
  void SetUp() override {
    SDLInputTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // A skip in SetUp still leads to TearDown, so the subsystem started above is quit in that case
    // too.
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joystick is attached";
  }
  void TearDown() override {
    // The fixture's joystick_ lives longer than this call, so it is closed by hand while the game
    // controller subsystem it may have a device open through is still running.
    joystick_.Close();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDLInputTest::TearDown();
  }
};

TEST_F(GameControllerTest, AKnownPadWalksWithDPadAndLeftStickJumpsWithAAndFartsWithB) {
  // SDL's own mapping for a virtual pad: buttons and axes in SDL's order.
  TVirtualPad pad("stickpuff known pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                  SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  const struct {
    const char* what;
    int button;  // -1: none
    int axis;    // -1: none
    Sint16 value;
    const char* actions;
  } cases[] = {
      {"nothing held", -1, -1, 0, "...."},
      {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, "L..."},
      {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, ".R.."},
      {"A jumps", SDL_CONTROLLER_BUTTON_A, -1, 0, "..J."},
      {"B farts", SDL_CONTROLLER_BUTTON_B, -1, 0, "...F"},
      {"X does nothing", SDL_CONTROLLER_BUTTON_X, -1, 0, "...."},
      {"Y does nothing", SDL_CONTROLLER_BUTTON_Y, -1, 0, "...."},
      {"d-pad up does nothing", SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, "...."},
      {"left stick left", -1, SDL_CONTROLLER_AXIS_LEFTX, -32768, "L..."},
      {"left stick right, beyond half-way", -1, SDL_CONTROLLER_AXIS_LEFTX, 16417, ".R.."},
      {"left stick right, half-way", -1, SDL_CONTROLLER_AXIS_LEFTX, 16384, "...."},
      {"right stick does nothing", -1, SDL_CONTROLLER_AXIS_RIGHTX, -32768, "...."},
      {"left stick up/down does nothing", -1, SDL_CONTROLLER_AXIS_LEFTY, 32767, "...."},
  };
  for (const auto& c : cases) {
    if (c.button >= 0) pad.Button(c.button, true);
    if (c.axis >= 0) pad.Axis(c.axis, c.value);
    EXPECT_EQ(Actions(Input()), c.actions) << c.what;
    EXPECT_TRUE(joystick_.ReadsAsGameController()) << c.what;
    // Each row undoes its own press or push, so the next starts from a pad at rest; otherwise the
    // d-pad left of an early row would show in those after it.
    if (c.button >= 0) pad.Button(c.button, false);
    if (c.axis >= 0) pad.Axis(c.axis, 0);
  }
  // The stick alone would give ".R.."; the d-pad overrides it instead of adding to it, so no R
  // appears beside the L. Jump and fart are independent of either.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);  // stick right, d-pad left: the d-pad wins
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(Actions(Input()), "L.JF");
}

// The device type is unknown, so the mapping text alone makes this a pad. In that text b3 is raw
// button 3 and h0.8 is hat 0 with bit 8, SDL's bit for left; right is 2, up 1 and down 4.
// Down-right is 2 + 4 = 6, which presses both d-pad directions, and only right has an action.
TEST_F(GameControllerTest, AKnownPadIsReadByItsMappingNotItsRawNumbers) {
  // A pad whose A is raw button 3 and B raw button 2, and whose d-pad is a hat.
  TVirtualPad pad("stickpuff mapped pad", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1,
                  "a:b3,b:b2,x:b1,y:b0,dpleft:h0.8,dpright:h0.2,dpup:h0.1,dpdown:h0.4,"
                  "leftx:a0,lefty:a1,");
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  const struct {
    const char* what;
    int raw_button;
    Uint8 hat;
    const char* actions;
  } cases[] = {
      {"raw button 3 is A: jump", 3, SDL_HAT_CENTERED, "..J."},
      {"raw button 2 is B: fart", 2, SDL_HAT_CENTERED, "...F"},
      {"raw button 0 is Y: nothing, though raw rules would jump", 0, SDL_HAT_CENTERED, "...."},
      {"raw button 1 is X: nothing, though raw rules would fart", 1, SDL_HAT_CENTERED, "...."},
      {"the hat is the d-pad: left", -1, SDL_HAT_LEFT, "L..."},
      {"the hat is the d-pad: down-right", -1, SDL_HAT_RIGHTDOWN, ".R.."},
  };
  for (const auto& c : cases) {
    if (c.raw_button >= 0) pad.Button(c.raw_button, true);
    // Set on every row, so the hat needs no reset at the end; only the button does.
    pad.Hat(c.hat);
    EXPECT_EQ(Actions(Input()), c.actions) << c.what;
    EXPECT_TRUE(joystick_.ReadsAsGameController()) << c.what;
    if (c.raw_button >= 0) pad.Button(c.raw_button, false);
  }
}

TEST_F(GameControllerTest, AnUnknownJoystickKeepsTheRawRulesAndItsFirstHatWalks) {
  // No mapping is given and the type is unknown, so the raw rules apply: button 0 jumps, button 1
  // farts, and the X axis walks beyond 500 either way.
  TVirtualPad stick("stickpuff raw stick", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 2);
  ASSERT_TRUE(stick.Plugged()) << SDL_GetError();
  const struct {
    const char* what;
    int button;
    Sint16 x;
    Uint8 hat;
    const char* actions;
  } cases[] = {
      {"nothing", -1, 0, SDL_HAT_CENTERED, "...."},
      {"button 1 jumps", 0, 0, SDL_HAT_CENTERED, "..J."},
      {"button 2 farts", 1, 0, SDL_HAT_CENTERED, "...F"},
      {"button 3 does nothing", 2, 0, SDL_HAT_CENTERED, "...."},
      {"X axis left beyond the dead zone", -1, -16417, SDL_HAT_CENTERED, "L..."},
      {"X axis left within the dead zone", -1, -16384, SDL_HAT_CENTERED, "...."},
      {"hat left", -1, 0, SDL_HAT_LEFT, "L..."},
      {"hat up-right", -1, 0, SDL_HAT_RIGHTUP, ".R.."},
      {"hat down alone", -1, 0, SDL_HAT_DOWN, "...."},
      {"hat right over the axis pushed left", -1, -32768, SDL_HAT_RIGHT, ".R.."},
  };
  for (const auto& c : cases) {
    if (c.button >= 0) stick.Button(c.button, true);
    // Axis and hat are written on each row, centred or not, which clears what the row before left.
    // The last row sets them against each other: X at -1000 would be left, but the hat's right
    // wins.
    stick.Axis(0, c.x);
    stick.Hat(c.hat);
    EXPECT_EQ(Actions(Input()), c.actions) << c.what;
    EXPECT_FALSE(joystick_.ReadsAsGameController()) << c.what;
    if (c.button >= 0) stick.Button(c.button, false);
  }
}

// One reader goes through the whole sequence of nothing, pad, nothing, raw joystick, so it must
// decide anew for each device which set of rules applies.
TEST_F(GameControllerTest, BothKindsArePickedUpWhenPluggedInAndLetGoWhenPulledOut) {
  EXPECT_EQ(Actions(Input()), "....") << "nothing plugged in";
  {
    TVirtualPad pad("stickpuff hot pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                    SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(Actions(Input()), ".R.F") << "a pad plugged in mid-game";
    EXPECT_TRUE(joystick_.ReadsAsGameController());
    pad.Unplug();  // with its buttons held
    EXPECT_EQ(Actions(Input()), "....") << "pulled out: nothing stays held";
    EXPECT_FALSE(joystick_.Read().Attached);
  }
  TVirtualPad stick("stickpuff hot stick", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 1);
  ASSERT_TRUE(stick.Plugged()) << SDL_GetError();
  stick.Hat(SDL_HAT_LEFT);
  stick.Button(0, true);
  EXPECT_EQ(Actions(Input()), "L.J.") << "then a raw joystick, by the raw rules";
  // The answer has changed from true to false within the same test: the kind belongs to the device
  // now open, not to the first one seen.
  EXPECT_FALSE(joystick_.ReadsAsGameController());
  {
    TVirtualPad second("stickpuff second pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                       SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_TRUE(second.Plugged()) << SDL_GetError();
    second.Button(SDL_CONTROLLER_BUTTON_B, true);
    // Were the two devices merged, the second pad's B would make this "L.JF".
    EXPECT_EQ(Actions(Input()), "L.J.") << "a second device does not take over the first";
  }
  // The second pad has already been pulled out by its destructor at the end of the block, so no
  // device is left to fall back on.
  stick.Unplug();
  EXPECT_EQ(Actions(Input()), "....");
}

}  // namespace
}  // namespace stickpuff::testing
