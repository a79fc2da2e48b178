#include "platform/message_loop.h"

#include <cstdio>

#include "platform/error_box.h"
#include "platform/idle_wait.h"
#include "platform/key_chords.h"
#include "platform/sdl_input_names.h"
#include "settings/settings.h"

namespace stickpuff::platform {
namespace {

// The longest a paused game waits without looking for messages: a message
// from the window system ends the wait at once, but SDL hears of some things
// (a pad plugged in) other ways.
constexpr uint32_t kPausedWaitMs = 250;

}  // namespace

std::vector<settings::TGameAction> ActionsPressed(const settings::TBindings& bindings,
                                                  const SDL_KeyboardEvent& key) {
  std::vector<settings::TGameAction> actions;
  for (settings::TGameAction action : settings::kGameActions) {
    if (settings::IsHeld(action)) continue;
    const bool repeats =
        action == settings::TGameAction::VolumeDown || action == settings::TGameAction::VolumeUp;
    if (key.repeat != 0 && !repeats) continue;
    for (const settings::TKeyChord& chord : bindings.KeysOf(action)) {
      if (KeyPressed(chord, key.keysym)) {
        actions.push_back(action);
        break;
      }
    }
  }
  return actions;
}

TMessageLoop::TMessageLoop(app::TForm1& form, TSDLWindow& window)
    : form_(form),
      window_(window),
      bindings_(settings::DefaultSettings(TSDLInputNames()).Bindings) {}

void TMessageLoop::ShowError(const std::string& message) {
  std::fprintf(stderr, "stickpuff: %s\n", message.c_str());
  ShowErrorBox(message, window_.Handle());
}

void TMessageLoop::Run() {
  // Waiting is plain sleeping between polls, never SDL_WaitEvent*: on X11, SDL
  // wakes a waiting loop by sending its window a message over a second
  // connection, and one sent as the window closes can reach the X server after
  // the window is gone, which ends the process with an X error at quit (seen
  // under a window manager, for a large window). A message therefore waits at
  // most until the next tick is due. Paused, the loop waits for the window
  // system itself to have something (see idle_wait.h), which needs no
  // message sent to wake it.
  SDL_Event event;
  while (!form_.CloseRequested()) {
    if (SDL_PollEvent(&event) != 0) {
      Handle(event);
      continue;
    }
    engine::TDXTimer& timer = form_.DXTimer1;
    if (!timer.Running()) {
      RefreshStill();
      WaitForMessages(window_.Handle(), kPausedWaitMs);  // paused or stopped
      continue;
    }
    // Sleep until the tick is due instead of spinning; the check itself
    // still decides, so ticks stay 16 ms or more apart.
    const uint32_t wait = timer.MillisecondsUntilDue();
    if (wait > 0) {
      SDL_Delay(wait);
      continue;
    }
    TickIfDue();
  }
}

void TMessageLoop::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      form_.Close();
      break;
    case SDL_KEYDOWN:
      for (settings::TGameAction action : ActionsPressed(bindings_, event.key)) Do(action);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      for (settings::TGameAction action : settings::kGameActions) {
        if (settings::IsHeld(action)) continue;
        for (const settings::TPadControl& control : bindings_.PadOf(action)) {
          if (control.Code == event.cbutton.button) {
            Do(action);
            break;
          }
        }
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID == window_.Id()) HandleWindowEvent(event.window);
      break;
    default:
      break;
  }
}

void TMessageLoop::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      form_.Close();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SetActive(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      SetActive(false);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      window_.RepaintAll();
      // A stopped game has no tick coming to paint the window again.
      if (!form_.DXTimer1.Running()) Guarded([&] { form_.DrawStill(); });
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      window_.RepaintAll();
      if (window_.SurfaceFollowsClientArea()) {
        // The size the window has now: an event left over from a switch to
        // fullscreen and back must not resize the surface to the screen.
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_.Handle(), &width, &height);
        form_.DXDraw1.SetControlSize(width, height);
      }
      if (!form_.DXTimer1.Running()) Guarded([&] { form_.DrawStill(); });
      break;
    default:
      break;
  }
}

void TMessageLoop::Do(settings::TGameAction action) {
  switch (action) {
    case settings::TGameAction::Quit:
      Guarded([&] { form_.FormKeyDown(app::VK_ESCAPE, {}); });
      break;
    case settings::TGameAction::Restart:
      Guarded([&] {
        form_.FormKeyDown(app::VK_BACK, {});
        if (paused_) form_.DrawStill();
      });
      break;
    case settings::TGameAction::Fullscreen:
      window_.ToggleFullscreen();
      break;
    case settings::TGameAction::Pause:
      TogglePause();
      break;
    case settings::TGameAction::Mute:
    case settings::TGameAction::VolumeDown:
    case settings::TGameAction::VolumeUp:
      if (OnSoundAction) Guarded([&] { OnSoundAction(action); });
      break;
    case settings::TGameAction::Again:
      // The finish panel's "again": Backspace, once the try has finished.
      if (form_.FinishTick()) Guarded([&] { form_.FormKeyDown(app::VK_BACK, {}); });
      break;
    case settings::TGameAction::NextLevel:
      if (form_.FinishTick() && OnLevelAction) Guarded([&] { OnLevelAction(action); });
      break;
    case settings::TGameAction::Levels:
      if (OnLevelAction) Guarded([&] { OnLevelAction(action); });
      break;
    default:
      break;
  }
}

void TMessageLoop::SetActive(bool active) {
  active_ = active;
  Follow();
}

void TMessageLoop::TogglePause() {
  paused_ = !paused_;
  form_.SetPaused(paused_);
  Follow();
  // The frame the game stopped on, saying so; going on, the next tick says it no more.
  if (paused_) Guarded([&] { form_.DrawStill(); });
}

void TMessageLoop::Follow() {
  const bool running = active_ && !paused_;
  form_.DXTimer1.SetApplicationActive(running);
  form_.DXInput1.SetForeground(running);
  form_.DXSound1.SetForeground(running);
}

}  // namespace stickpuff::platform
