// The SDL message loop on SDL's dummy video driver: errors raised in a tick are
// reported and the loop goes on, Escape with a modifier closes, losing the
// focus pauses the ticks, the fullscreen keys are told apart, and a resize
// reaches the drawing surface only when the surface follows the window.

#include "platform/message_loop.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "app/form1.h"
#include "clouds/random.h"
#include "engine/component_error.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_window.h"
#include "player/player_state.h"
#include "world/level.h"

namespace stickpuff::platform {
namespace {

void Push(SDL_Event event) {
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event ShiftEscape() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.keysym.mod = KMOD_LSHIFT;
  return e;
}

class MessageLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    world::ResetWorld();
    player::ResetPlayerState();
    clouds::RandSeed = 0;
    window_ = std::make_unique<TSDLWindow>("Form1", 632, 453);
    services_ = std::make_unique<app::TPlatformServices>(
        app::TPlatformServices{clock_, *window_, font_, keys_, joystick_});
    form_ = std::make_unique<app::TForm1>(*services_);
    loop_ = std::make_unique<TMessageLoop>(*form_, *window_);
    loop_->Guarded([&] { form_->Show([&] { window_->Show(); }); });
  }
  void TearDown() override {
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
  EXPECT_EQ(reported, "stickpuff: Image 'tiles' not found\n");
  EXPECT_TRUE(form_->CloseRequested());
}

// Runs on SDL's timer thread: the window comes back in front.
Uint32 RegainFocus(Uint32, void* window_id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  e.window.windowID = static_cast<Uint32>(reinterpret_cast<uintptr_t>(window_id));
  SDL_PushEvent(&e);
  return 0;
}

TEST_F(MessageLoopTest, LosingTheFocusPausesTheTicksUntilItComesBack) {
  int ticks = 0;
  Uint32 first_at = 0;
  Uint32 second_at = 0;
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
  EXPECT_GE(second_at - first_at, 200u) << "no tick while another application is active";
}

// Resizes the window to 800 x 600 and runs the loop until one tick has run.
void ResizeAndTick(TSDLWindow& window, app::TForm1& form, TMessageLoop& loop) {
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

TEST(FullscreenKeys, F11AndAltEnterToggleAndNothingElseDoes) {
  const struct {
    const char* what;
    SDL_Scancode key;
    Uint16 mod;
    Uint8 repeat;
    bool toggles;
  } cases[] = {
      {"F11", SDL_SCANCODE_F11, KMOD_NONE, 0, true},
      {"Shift+F11", SDL_SCANCODE_F11, KMOD_LSHIFT, 0, true},
      {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT, 0, true},
      {"AltGr+Enter", SDL_SCANCODE_RETURN, KMOD_RALT, 0, true},
      {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_LALT, 0, true},
      {"F11 held down, repeating", SDL_SCANCODE_F11, KMOD_NONE, 1, false},
      {"Enter alone is the fart key", SDL_SCANCODE_RETURN, KMOD_NONE, 0, false},
      {"Ctrl+Enter", SDL_SCANCODE_RETURN, KMOD_LCTRL, 0, false},
      {"Alt+X", SDL_SCANCODE_X, KMOD_LALT, 0, false},
      {"F10", SDL_SCANCODE_F10, KMOD_NONE, 0, false},
      {"Escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, 0, false},
  };
  for (const auto& c : cases) {
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.state = SDL_PRESSED;
    key.repeat = c.repeat;
    key.keysym.scancode = c.key;
    key.keysym.mod = c.mod;
    EXPECT_EQ(TogglesFullscreen(key), c.toggles) << c.what;
  }
}

}  // namespace
}  // namespace stickpuff::platform
