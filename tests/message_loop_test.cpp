// The SDL message loop on SDL's dummy video driver: errors raised in a tick are
// reported and the loop goes on, Escape with a modifier closes, losing the
// focus pauses the ticks, the fullscreen keys are told apart, and a resize
// reaches the drawing surface only when the surface follows the window.

#include "platform/message_loop.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/level_menu.h"
#include "clouds/random.h"
#include "engine/component_error.h"
#include "platform/key_chords.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_input_names.h"
#include "platform/sdl_window.h"
#include "player/player_state.h"
#include "settings/binding_text.h"
#include "settings/settings.h"
#include "world/level.h"

namespace stickpuff::platform {
namespace {

// SDL copies the event into its queue, so the parameter may go out of scope. The result is 1 only
// when the event was queued; 0 means that a filter dropped it.
void Push(SDL_Event event) {
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// How the tests that call Run get out of it: pushed from a tick, it asks the form to close, and
// Run returns.
SDL_Event ShiftEscape() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.keysym.mod = KMOD_LSHIFT;
  return e;
}

// A real window, form and loop on a driver without a display. The tests either call Run and act
// from inside a tick, or hand events straight to the loop and look at the state after each.
class MessageLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hint is read when the video subsystem starts, so it has to come before SDL_Init.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    // World, player and random seed are globals that outlive a test; starting each from the same
    // state keeps the tests independent of their order.
    world::ResetWorld();
    player::ResetPlayerState();
    clouds::RandSeed = 0;
    window_ = std::make_unique<TSDLWindow>("Form1", 632, 453);
    services_ = std::make_unique<app::TPlatformServices>(
        app::TPlatformServices{clock_, *window_, font_, keys_, joystick_});
    form_ = std::make_unique<app::TForm1>(*services_);
    loop_ = std::make_unique<TMessageLoop>(*form_, *window_);
    // By the end of this the form's timer is running, so ticks come as soon as a test calls Run.
    loop_->Guarded([&] { form_->Show([&] { window_->Show(); }); });
  }
  void TearDown() override {
    // The reverse of the order they were made in: the loop was given the form and the window, the
    // form was given the window through its services, and the window must be gone before SDL shuts
    // down.
    loop_.reset();
    form_.reset();
    window_.reset();
    SDL_Quit();
  }

  SDL_Event WindowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = window_->Id();
    return e;
  }

  TSDLClock clock_;
  engine::TNullFontRasterizer font_;
  // With no keyboard or joystick to poll, the form finds nothing held down, so what the player
  // presses comes from events alone.
  engine::TNoKeyboard keys_;
  engine::TNoJoystick joystick_;
  std::unique_ptr<TSDLWindow> window_;
  std::unique_ptr<app::TPlatformServices> services_;
  std::unique_ptr<app::TForm1> form_;
  std::unique_ptr<TMessageLoop> loop_;
};

TEST_F(MessageLoopTest, AnErrorInATickIsReportedAndLaterTicksRun) {
  ASSERT_TRUE(form_->DXTimer1.Running());
  int ticks = 0;
  // Takes the place of the form's own handler and calls it from the second tick on. The first tick
  // throws before reaching it and the third asks to close; a loop ended by the error would stop at
  // a count of one.
  form_->DXTimer1.OnTimer = [&](uint32_t lag) {
    ++ticks;
    if (ticks == 1) throw engine::EComponentError("Image 'tiles' not found");
    form_->DXTimer1Timer(lag);
    if (ticks == 3) Push(ShiftEscape());
  };
  ::testing::internal::CaptureStderr();
  loop_->Run();
  const std::string reported = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ticks, 3);
  // The exact text also shows that the error is reported once and that the later ticks report
  // nothing.
  EXPECT_EQ(reported, "stickpuff: Image 'tiles' not found\n");
  EXPECT_TRUE(form_->CloseRequested());
}

// Runs on SDL's timer thread: the window comes back in front.
Uint32 RegainFocus(Uint32, void* window_id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  // The pointer carries the window's number itself, not an address, so nothing has to stay alive
  // until the timer fires.
  e.window.windowID = static_cast<Uint32>(reinterpret_cast<uintptr_t>(window_id));
  SDL_PushEvent(&e);
  // Zero keeps SDL from running the timer again.
  return 0;
}

TEST_F(MessageLoopTest, LosingTheFocusPausesTheTicksUntilItComesBack) {
  int ticks = 0;
  Uint32 first_at = 0;
  Uint32 second_at = 0;
  // The form's handler is left out, as the time between ticks is what matters here. The first tick
  // takes the focus away and sets the timer that gives it back; the second should come only after
  // that.
  form_->DXTimer1.OnTimer = [&](uint32_t) {
    ++ticks;
    if (ticks == 1) {
      first_at = SDL_GetTicks();
      Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
      SDL_AddTimer(200, RegainFocus, reinterpret_cast<void*>(uintptr_t{window_->Id()}));
    } else {
      second_at = SDL_GetTicks();
      Push(ShiftEscape());
    }
  };
  loop_->Run();
  EXPECT_EQ(ticks, 2);
  // A tick is 16 ms, so had the ticks gone on, the second would have come far sooner than 200.
  EXPECT_GE(second_at - first_at, 200u) << "no tick while another application is active";
}

// Runs on SDL's timer thread: P pressed.
Uint32 PressP(Uint32, void*) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym = {SDL_SCANCODE_P, SDLK_p, KMOD_NONE, 0};
  SDL_PushEvent(&e);
  return 0;
}

TEST_F(MessageLoopTest, ThePauseKeyStopsTheTicksUntilItIsPressedAgain) {
  int ticks = 0;
  Uint32 first_at = 0;
  Uint32 second_at = 0;
  form_->DXTimer1.OnTimer = [&](uint32_t lag) {
    ++ticks;
    form_->DXTimer1Timer(lag);
    if (ticks == 1) {
      first_at = SDL_GetTicks();
      SDL_Event p{};
      p.type = SDL_KEYDOWN;
      p.key.keysym = {SDL_SCANCODE_P, SDLK_p, KMOD_NONE, 0};
      // P goes through the queue, so it is the loop's own key handling that pauses the game and,
      // 300 ms later, sets it going again. The key is a toggle: the same event does both.
      Push(p);
      SDL_AddTimer(300, PressP, nullptr);
    } else {
      second_at = SDL_GetTicks();
      Push(ShiftEscape());
    }
  };
  loop_->Run();
  EXPECT_EQ(ticks, 2);
  EXPECT_GE(second_at - first_at, 300u) << "no tick while paused";
  EXPECT_FALSE(loop_->Paused());
  EXPECT_FALSE(form_->Paused());
}

// Pause and lost focus stop the timer separately, and it runs only with neither in force. If
// regaining the focus simply started it, the game would go on in spite of the player's pause.
TEST_F(MessageLoopTest, AFocusRegainedWhilePausedStaysPaused) {
  loop_->TogglePause();
  EXPECT_TRUE(form_->Paused());
  loop_->SetActive(false);
  loop_->SetActive(true);
  EXPECT_FALSE(form_->DXTimer1.Running()) << "the player paused it; only P goes on";
  loop_->TogglePause();
  EXPECT_TRUE(form_->DXTimer1.Running());
}

// The modifiers are left empty and the type alone tells a press from a release, which lets KeyUp
// share this.
SDL_Event KeyDown(SDL_Scancode code, SDL_Keycode sym, Uint32 type = SDL_KEYDOWN) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym = {code, sym, KMOD_NONE, 0};
  return e;
}
SDL_Event KeyUp(SDL_Scancode code, SDL_Keycode sym) {
  return KeyDown(code, sym, SDL_KEYUP);
}

// The level menu as the loop drives it: its key opens it and stops the game's
// ticks, its keys and the pointer move and choose, Escape closes it and not
// the game, and the game goes on once it is closed.
class LevelMenuLoopTest : public MessageLoopTest {
 protected:
  void SetUp() override {
    MessageLoopTest::SetUp();
    // Gives the loop the list to show and, through the parameter, the entry to open on: 1, which
    // is gaps.
    loop_->LevelMenuEntries = [](size_t& selected) {
      selected = 1;
      return std::vector<app::TLevelMenuEntry>{
          {"classic", "classic", std::nullopt}, {"gaps", "gaps", 3751}, {"hills", "hills", {}}};
    };
    // The timer's state is noted at the moment of the choice, because by the time Handle returns
    // it could have changed.
    loop_->OnLevelChosen = [this](const app::TLevelMenuEntry& entry) {
      chosen_.push_back(entry.Load);
      running_when_chosen_ = form_->DXTimer1.Running();
    };
  }
  app::TLevelMenu& Menu() { return form_->LevelMenu; }
  // A left click at the window's point (x, y).
  void Click(int32_t x, int32_t y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = window_->Id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    loop_->Handle(e);
  }

  std::vector<std::string> chosen_;
  // True at first, so that a callback that never ran cannot pass for one that found the timer
  // stopped.
  bool running_when_chosen_ = true;
};

TEST_F(LevelMenuLoopTest, TabOpensTheMenuStoppingTheTicksAndEscapeClosesItNotTheGame) {
  ASSERT_TRUE(form_->DXTimer1.Running());
  loop_->Handle(KeyDown(SDL_SCANCODE_TAB, SDLK_TAB));
  ASSERT_TRUE(Menu().IsOpen());
  EXPECT_EQ(Menu().Selected(), 1u) << "the level played is picked out";
  EXPECT_FALSE(form_->DXTimer1.Running()) << "the game does not tick under the menu";
  loop_->Handle(KeyDown(SDL_SCANCODE_P, SDLK_p));
  loop_->Handle(KeyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE));
  EXPECT_FALSE(loop_->Paused()) << "the game's keys wait while the menu is open";
  loop_->Handle(KeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
  EXPECT_FALSE(Menu().IsOpen());
  EXPECT_FALSE(form_->CloseRequested()) << "Escape in the menu closes the menu alone";
  EXPECT_FALSE(form_->DXTimer1.Running()) << "the game waits for the key to be let go";
  // Letting go of the key that closed the menu is what starts the timer, so the game's next tick
  // cannot find that key still held.
  loop_->Handle(KeyUp(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
  EXPECT_TRUE(form_->DXTimer1.Running());
  EXPECT_TRUE(chosen_.empty());
  loop_->Handle(KeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
  EXPECT_TRUE(form_->CloseRequested()) << "out of the menu, Escape quits as ever";
}

TEST_F(LevelMenuLoopTest, TheKeysMoveAndChooseAndTheGameGoesOnWithTheLevelChosen) {
  loop_->Handle(KeyDown(SDL_SCANCODE_TAB, SDLK_TAB));
  // From gaps, entry 1, the three moves go to 2, 0 and 2, which is hills.
  loop_->Handle(KeyDown(SDL_SCANCODE_DOWN, SDLK_DOWN));
  loop_->Handle(KeyDown(SDL_SCANCODE_DOWN, SDLK_DOWN));  // from the last round to the first
  loop_->Handle(KeyDown(SDL_SCANCODE_UP, SDLK_UP));      // and back round to the last
  loop_->Handle(KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN));
  EXPECT_EQ(chosen_, std::vector<std::string>{"hills"});
  EXPECT_FALSE(running_when_chosen_) << "the level starts before any tick";
  EXPECT_FALSE(Menu().IsOpen());
  // Return is the fart key too: the level's first tick must not find it held.
  EXPECT_FALSE(form_->DXTimer1.Running());
  loop_->Handle(KeyUp(SDL_SCANCODE_SPACE, SDLK_SPACE));
  EXPECT_FALSE(form_->DXTimer1.Running()) << "another key let go";
  loop_->Handle(KeyUp(SDL_SCANCODE_RETURN, SDLK_RETURN));
  EXPECT_TRUE(form_->DXTimer1.Running());
  // Tab opens it again and Tab closes it.
  loop_->Handle(KeyDown(SDL_SCANCODE_TAB, SDLK_TAB));
  EXPECT_TRUE(Menu().IsOpen());
  loop_->Handle(KeyDown(SDL_SCANCODE_TAB, SDLK_TAB));
  EXPECT_FALSE(Menu().IsOpen());
  loop_->Handle(KeyUp(SDL_SCANCODE_TAB, SDLK_TAB));
  EXPECT_TRUE(form_->DXTimer1.Running());
}

TEST_F(LevelMenuLoopTest, APadButtonChoosesAndTheGameWaitsForItsRelease) {
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
  loop_->Handle(button);
  ASSERT_TRUE(Menu().IsOpen());
  // The shoulder button opened the menu on entry 1, so one step down is hills.
  button.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
  loop_->Handle(button);
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;  // also jump
  loop_->Handle(button);
  EXPECT_EQ(chosen_, std::vector<std::string>{"hills"});
  EXPECT_FALSE(form_->DXTimer1.Running());
  button.type = SDL_CONTROLLERBUTTONUP;
  loop_->Handle(button);
  EXPECT_TRUE(form_->DXTimer1.Running());
}

TEST_F(LevelMenuLoopTest, AClickChoosesTheRowUnderThePointerInAScaledWindowToo) {
  // At twice the size the frame stays 632 x 453 and the pointer's position has to be halved. The
  // row's left edge is 92, so a click at 184 is on its first pixel, and one at 182 is on 91, the
  // wall.
  for (const int32_t scale : {1, 2}) {
    SCOPED_TRACE(scale);
    chosen_.clear();
    window_->SetKeepsFrameSize(scale > 1);
    SDL_SetWindowSize(window_->Handle(), 632 * scale, 453 * scale);
    loop_->Handle(KeyDown(SDL_SCANCODE_TAB, SDLK_TAB));
    ASSERT_TRUE(Menu().IsOpen());
    const engine::TRect row = Menu().Layout().Row(2);
    Click(row.Left * scale, row.Top * scale);  // the row's first pixel
    EXPECT_EQ(chosen_, std::vector<std::string>{"hills"});
    EXPECT_TRUE(form_->DXTimer1.Running()) << "no game key to wait for";
    // The choice closed the menu, so this Tab opens it again. The menu does not close itself on a
    // choice; the loop does that.
    loop_->Handle(KeyDown(SDL_SCANCODE_TAB, SDLK_TAB));
    Click((row.Left - 1) * scale, row.Top * scale);  // on the wall: nothing
    EXPECT_TRUE(Menu().IsOpen());
    EXPECT_EQ(chosen_.size(), 1u);
    Click(scale, scale);  // outside the panel: closes it
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_EQ(chosen_.size(), 1u);
  }
}

// Resizes the window to 800 x 600 and runs the loop until one tick has run.
void ResizeAndTick(TSDLWindow& window, app::TForm1& form, TMessageLoop& loop) {
  // The size event is also pushed by hand, with the same numbers, so that one is sure to be queued
  // when the loop starts.
  SDL_SetWindowSize(window.Handle(), 800, 600);
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.windowID = window.Id();
  resized.window.data1 = 800;
  resized.window.data2 = 600;
  Push(resized);
  form.DXTimer1.OnTimer = [&](uint32_t lag) {
    form.DXTimer1Timer(lag);
    Push(ShiftEscape());
  };
  loop.Run();
}

TEST_F(MessageLoopTest, WithoutAScaleTheSurfaceFollowsTheResizedWindow) {
  ResizeAndTick(*window_, *form_, *loop_);
  EXPECT_EQ(form_->DXDraw1.Surface().Width(), 800);
  EXPECT_EQ(form_->DXDraw1.Surface().Height(), 600);
}

TEST_F(MessageLoopTest, WithAScaleTheSurfaceKeepsItsSizeWhenTheWindowIsResized) {
  window_->SetKeepsFrameSize(true);
  ResizeAndTick(*window_, *form_, *loop_);
  EXPECT_EQ(form_->DXDraw1.Surface().Width(), 632);
  EXPECT_EQ(form_->DXDraw1.Surface().Height(), 453);
}

// One press can mean several actions, listed without regard to whether the menu is open: Escape
// gives both Quit and MenuBack, and picking between them is left to the caller. Alt+Enter gives
// Fullscreen without Enter's MenuChoose, so a chord with its modifier takes the press from the
// plain key, while a Shift or Ctrl that no chord asks for is ignored. Jump and fart, which go by
// keys held down, are not listed.
TEST(KeysPressed, TheDefaultKeysPressTheirActionsOnceAndOnlyTheVolumeAndMenuKeysRepeat) {
  using settings::TGameAction;
  const settings::TBindings defaults = settings::DefaultSettings(TSDLInputNames()).Bindings;
  const struct {
    const char* what;
    SDL_Scancode key;
    SDL_Keycode sym;
    Uint16 mod;
    Uint8 repeat;
    std::vector<TGameAction> actions;
  } cases[] = {
      {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, 0, {TGameAction::Fullscreen}},
      {"Shift+F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_LSHIFT, 0, {TGameAction::Fullscreen}},
      {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 0, {TGameAction::Fullscreen}},
      {"AltGr+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT, 0, {TGameAction::Fullscreen}},
      {"Alt+keypad Enter",
       SDL_SCANCODE_KP_ENTER,
       SDLK_KP_ENTER,
       KMOD_LALT,
       0,
       {TGameAction::Fullscreen}},
      {"F11 held down, repeating", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, 1, {}},
      {"Enter alone: the fart key, held, and the menu's choice",
       SDL_SCANCODE_RETURN,
       SDLK_RETURN,
       KMOD_NONE,
       0,
       {TGameAction::MenuChoose}},
      {"Ctrl+Enter: no chord wants Ctrl, so Enter's",
       SDL_SCANCODE_RETURN,
       SDLK_RETURN,
       KMOD_LCTRL,
       0,
       {TGameAction::MenuChoose}},
      {"Alt+X", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, 0, {}},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, 0, {}},
      {"Shift+Escape: quits, and in the menu goes back",
       SDL_SCANCODE_ESCAPE,
       SDLK_ESCAPE,
       KMOD_LSHIFT,
       0,
       {TGameAction::Quit, TGameAction::MenuBack}},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 0, {TGameAction::Levels}},
      {"Tab held down, repeating", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 1, {}},
      {"Down held down, repeating",
       SDL_SCANCODE_DOWN,
       SDLK_DOWN,
       KMOD_NONE,
       1,
       {TGameAction::MenuDown}},
      {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, 0, {TGameAction::MenuUp}},
      {"Space: the jump key, held, and the menu's choice",
       SDL_SCANCODE_SPACE,
       SDLK_SPACE,
       KMOD_NONE,
       0,
       {TGameAction::MenuChoose}},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 0, {TGameAction::Restart}},
      {"Backspace held down, repeating", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 1, {}},
      {"P", SDL_SCANCODE_P, SDLK_p, KMOD_NONE, 0, {TGameAction::Pause}},
      {"the key typing P on another layout",
       SDL_SCANCODE_R,
       SDLK_p,
       KMOD_NONE,
       0,
       {TGameAction::Pause}},
      {"M", SDL_SCANCODE_M, SDLK_m, KMOD_NONE, 0, {TGameAction::Mute}},
      {"-", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, 0, {TGameAction::VolumeDown}},
      {"= held down, repeating",
       SDL_SCANCODE_EQUALS,
       SDLK_EQUALS,
       KMOD_NONE,
       1,
       {TGameAction::VolumeUp}},
      {"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, 0, {TGameAction::VolumeUp}},
  };
  for (const auto& c : cases) {
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.state = SDL_PRESSED;
    key.repeat = c.repeat;
    key.keysym.scancode = c.key;
    key.keysym.sym = c.sym;
    key.keysym.mod = c.mod;
    EXPECT_EQ(ActionsPressed(defaults, key), c.actions) << c.what;
  }
}

TEST(KeysPressed, AKeyByPlaceIsTheKeyInThatPlaceWhateverTheLayoutPrintsOnIt) {
  const TSDLInputNames names;
  // An @ names a key by its place, matched against the scancode; without it the name is matched
  // against what the key types, the keycode. Each text holds one key, so front is the whole of the
  // list.
  const settings::TKeyChord place_z = settings::ParseKeys("@Z", names).front();
  const settings::TKeyChord typed_z = settings::ParseKeys("Z", names).front();
  const settings::TKeyChord typed_w = settings::ParseKeys("W", names).front();
  // On a French keyboard the key left of X types W.
  const SDL_Keysym azerty_w{SDL_SCANCODE_Z, SDLK_w, KMOD_NONE, 0};
  EXPECT_TRUE(KeyPressed(place_z, azerty_w));
  EXPECT_FALSE(KeyPressed(typed_z, azerty_w));
  EXPECT_TRUE(KeyPressed(typed_w, azerty_w));
  // Held keys are looked up by scancode in an array like the one SDL_GetKeyboardState returns, so
  // one entry set to 1 is one key down. The modifiers are passed separately.
  Uint8 state[SDL_NUM_SCANCODES] = {};
  state[SDL_SCANCODE_Z] = 1;
  EXPECT_TRUE(KeyHeld(place_z, state, SDL_NUM_SCANCODES, KMOD_NONE));
  EXPECT_FALSE(
      KeyHeld(settings::ParseKeys("@W", names).front(), state, SDL_NUM_SCANCODES, KMOD_NONE));
  EXPECT_FALSE(
      KeyHeld(settings::ParseKeys("Alt+@Z", names).front(), state, SDL_NUM_SCANCODES, KMOD_NONE))
      << "a key with a modifier needs the modifier";
  // Alt in a binding is met by either Alt key, here the right one.
  EXPECT_TRUE(
      KeyHeld(settings::ParseKeys("Alt+@Z", names).front(), state, SDL_NUM_SCANCODES, KMOD_RALT));
}

TEST(KeysPressed, ARebindingTakesTheOldKeysAway) {
  using settings::TGameAction;
  settings::TBindings bindings = settings::DefaultSettings(TSDLInputNames()).Bindings;
  // Assigning an action's list replaces its default keys as a whole and touches no other action,
  // so Escape loses Quit and keeps MenuBack. A comma separates alternatives: Pause is then met by
  // the Pause key in its place or by Ctrl with P, but not by P alone.
  bindings.Keys[settings::IndexOf(TGameAction::Quit)] = settings::ParseKeys("Q", TSDLInputNames());
  bindings.Keys[settings::IndexOf(TGameAction::Pause)] =
      settings::ParseKeys("@Pause, Ctrl+P", TSDLInputNames());
  const auto pressed = [&](SDL_Scancode code, SDL_Keycode sym, Uint16 mod) {
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.keysym = {code, sym, mod, 0};
    return ActionsPressed(bindings, key);
  };
  EXPECT_EQ(pressed(SDL_SCANCODE_Q, SDLK_q, 0), std::vector{TGameAction::Quit});
  EXPECT_EQ(pressed(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0), std::vector{TGameAction::MenuBack})
      << "Escape no longer quits; it still closes the level menu";
  EXPECT_TRUE(pressed(SDL_SCANCODE_P, SDLK_p, 0).empty()) << "P alone no longer pauses";
  // Ctrl, like Alt, is met by the key on the right as well.
  EXPECT_EQ(pressed(SDL_SCANCODE_P, SDLK_p, KMOD_RCTRL), std::vector{TGameAction::Pause});
  EXPECT_EQ(pressed(SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0), std::vector{TGameAction::Pause});
}

}  // namespace
}  // namespace stickpuff::platform
