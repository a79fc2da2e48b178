#include "platform/message_loop.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <utility>

#include "platform/error_box.h"
#include "platform/idle_wait.h"
#include "platform/key_chords.h"
#include "platform/sdl_input_names.h"
#include "platform/view_scale.h"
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
  // Of the chords the press matches, those needing the most modifiers win:
  // Alt+Return is the fullscreen key and not also Return, the menu's choice.
  const auto modifiers = [](const settings::TKeyChord& chord) {
    return std::popcount(static_cast<unsigned>(chord.Modifiers));
  };
  std::vector<std::pair<settings::TGameAction, int>> matched;
  int most = 0;
  for (settings::TGameAction action : settings::kGameActions) {
    if (settings::IsHeld(action)) continue;
    const bool repeats =
        action == settings::TGameAction::VolumeDown || action == settings::TGameAction::VolumeUp ||
        action == settings::TGameAction::MenuUp || action == settings::TGameAction::MenuDown;
    if (key.repeat != 0 && !repeats) continue;
    int best = -1;
    for (const settings::TKeyChord& chord : bindings.KeysOf(action)) {
      if (KeyPressed(chord, key.keysym)) best = std::max(best, modifiers(chord));
    }
    if (best < 0) continue;
    matched.emplace_back(action, best);
    most = std::max(most, best);
  }
  std::vector<settings::TGameAction> actions;
  for (const auto& [action, count] : matched) {
    if (count == most) actions.push_back(action);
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
      DoAll(ActionsPressed(bindings_, event.key), TPressed{event.key.keysym.scancode, -1});
      break;
    case SDL_KEYUP:
      if (release_awaited_.Key == event.key.keysym.scancode) Released();
      break;
    case SDL_CONTROLLERBUTTONDOWN: {
      std::vector<settings::TGameAction> actions;
      for (settings::TGameAction action : settings::kGameActions) {
        if (settings::IsHeld(action)) continue;
        for (const settings::TPadControl& control : bindings_.PadOf(action)) {
          if (control.Code == event.cbutton.button) {
            actions.push_back(action);
            break;
          }
        }
      }
      DoAll(actions, TPressed{SDL_SCANCODE_UNKNOWN, event.cbutton.button});
      break;
    }
    case SDL_CONTROLLERBUTTONUP:
      if (release_awaited_.Button == event.cbutton.button) Released();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID == window_.Id()) HandleWindowEvent(event.window);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
      if (Menu().IsOpen()) HandleMouse(event);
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

void TMessageLoop::DoAll(const std::vector<settings::TGameAction>& actions, TPressed pressed) {
  // One press is for the menu or for the game, whichever it found.
  const bool in_menu = Menu().IsOpen();
  for (settings::TGameAction action : actions) {
    if (in_menu) {
      DoInMenu(action);
    } else {
      Do(action);
    }
  }
  if (in_menu && !Menu().IsOpen()) {
    // The key that closed the menu may be a game key too (Return farts): the
    // game waits until it is let go, so that it does not start held.
    release_awaited_ = pressed;
    Follow();
  }
}

void TMessageLoop::Released() {
  release_awaited_ = {};
  Follow();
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
    case settings::TGameAction::Levels:
      OpenLevelMenu();
      break;
    case settings::TGameAction::Mute:
    case settings::TGameAction::VolumeDown:
    case settings::TGameAction::VolumeUp:
      if (OnSoundAction) Guarded([&] { OnSoundAction(action); });
      break;
    case settings::TGameAction::Ghost:
      Guarded([&] {
        if (OnGhostAction) OnGhostAction();
        // A stopped game shows the change at once, as ticks would.
        if (!form_.DXTimer1.Running()) form_.DrawStill();
      });
      break;
    case settings::TGameAction::Again:
      // The finish panel's "again": Backspace, once the try has finished.
      if (form_.FinishTick()) Guarded([&] { form_.FormKeyDown(app::VK_BACK, {}); });
      break;
    case settings::TGameAction::NextLevel:
      if (form_.FinishTick() && OnLevelAction) Guarded([&] { OnLevelAction(action); });
      break;
    default:
      break;
  }
}

void TMessageLoop::DoInMenu(settings::TGameAction action) {
  switch (action) {
    case settings::TGameAction::Levels:
      CloseLevelMenu();
      break;
    case settings::TGameAction::MenuUp:
      HandleOutcome(Menu().Press(app::TMenuCommand::Up));
      break;
    case settings::TGameAction::MenuDown:
      HandleOutcome(Menu().Press(app::TMenuCommand::Down));
      break;
    case settings::TGameAction::MenuChoose:
      HandleOutcome(Menu().Press(app::TMenuCommand::Choose));
      break;
    case settings::TGameAction::MenuBack:
      HandleOutcome(Menu().Press(app::TMenuCommand::Back));
      break;
    case settings::TGameAction::Fullscreen:
      window_.ToggleFullscreen();
      break;
    case settings::TGameAction::Mute:
    case settings::TGameAction::VolumeDown:
    case settings::TGameAction::VolumeUp:
      if (OnSoundAction) Guarded([&] { OnSoundAction(action); });
      ShowMenuChange();
      break;
    default:
      break;
  }
}

void TMessageLoop::OpenLevelMenu() {
  if (!LevelMenuEntries || Menu().IsOpen()) return;
  Guarded([&] {
    size_t selected = 0;
    std::vector<app::TLevelMenuEntry> entries = LevelMenuEntries(selected);
    Menu().SetView(form_.DXDraw1.Surface().Bounds());
    Menu().Open(std::move(entries), selected);
  });
  Follow();
  ShowMenuChange();
}

void TMessageLoop::CloseLevelMenu() {
  Menu().Close();
  Follow();
  ShowMenuChange();
}

void TMessageLoop::HandleOutcome(const app::TMenuOutcome& outcome) {
  switch (outcome.Kind) {
    case app::TMenuOutcome::TKind::None:
      ShowMenuChange();
      break;
    case app::TMenuOutcome::TKind::Closed:
      CloseLevelMenu();
      break;
    case app::TMenuOutcome::TKind::Chosen: {
      const app::TLevelMenuEntry entry = Menu().Entries()[outcome.Index];
      Menu().Close();
      if (OnLevelChosen) Guarded([&] { OnLevelChosen(entry); });
      Follow();
      ShowMenuChange();
      break;
    }
  }
}

void TMessageLoop::PointerAt(int32_t x, int32_t y, int32_t& view_x, int32_t& view_y) const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_.Handle(), &width, &height);
  const engine::TSurface& frame = form_.DXDraw1.Surface();
  const TViewPoint point =
      ViewPointAt(PlaceView(width, height, frame.Width(), frame.Height()), x, y);
  view_x = point.X;
  view_y = point.Y;
}

void TMessageLoop::HandleMouse(const SDL_Event& event) {
  if (event.type == SDL_MOUSEWHEEL) {
    Menu().Scroll(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y : -event.wheel.y);
    ShowMenuChange();
    return;
  }
  if (event.type == SDL_MOUSEMOTION) {
    if (event.motion.windowID != window_.Id()) return;
    int32_t x = 0;
    int32_t y = 0;
    PointerAt(event.motion.x, event.motion.y, x, y);
    Menu().Point(x, y);
    ShowMenuChange();
    return;
  }
  if (event.button.windowID != window_.Id() || event.button.button != SDL_BUTTON_LEFT) return;
  int32_t x = 0;
  int32_t y = 0;
  PointerAt(event.button.x, event.button.y, x, y);
  HandleOutcome(Menu().Click(x, y));
}

void TMessageLoop::ShowMenuChange() {
  // A running game shows it at its next tick.
  if (!form_.DXTimer1.Running()) Guarded([&] { form_.DrawStill(); });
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
  const bool running = active_ && !paused_ && !Menu().IsOpen() && !release_awaited_.Awaited();
  form_.DXTimer1.SetApplicationActive(running);
  form_.DXInput1.SetForeground(running);
  form_.DXSound1.SetForeground(running);
}

}  // namespace stickpuff::platform
