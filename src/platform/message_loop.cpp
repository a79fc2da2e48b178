#include "platform/message_loop.h"

#include <cstdio>

#include "platform/error_box.h"
#include "platform/sdl_keyboard.h"

namespace stickpuff::platform {
namespace {

// How often a paused game looks for messages.
constexpr uint32_t kPausedPollMs = 10;

}  // namespace

bool TogglesFullscreen(const SDL_KeyboardEvent& key) {
  if (key.repeat != 0) return false;  // a held key toggles once
  const SDL_Scancode code = key.keysym.scancode;
  const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
  return code == SDL_SCANCODE_F11 || (enter && (key.keysym.mod & KMOD_ALT) != 0);
}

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
  // most until the next tick is due, or kPausedPollMs while paused.
  SDL_Event event;
  while (!form_.CloseRequested()) {
    if (SDL_PollEvent(&event) != 0) {
      Handle(event);
      continue;
    }
    engine::TDXTimer& timer = form_.DXTimer1;
    if (!timer.Running()) {
      SDL_Delay(kPausedPollMs);  // paused or stopped: nothing to do until a message comes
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
    case SDL_KEYDOWN: {
      // A held Backspace starts the level again once, not at the key's repeat rate.
      if (event.key.repeat != 0 && event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) break;
      const Uint16 mods = event.key.keysym.mod;
      if (TogglesFullscreen(event.key)) window_.ToggleFullscreen();
      const app::TShiftState shift{(mods & KMOD_SHIFT) != 0, (mods & KMOD_ALT) != 0,
                                   (mods & KMOD_CTRL) != 0};
      Guarded([&] { form_.FormKeyDown(VirtualKeyOf(event.key.keysym), shift); });
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
        Guarded([&] { form_.FormKeyDown(app::VK_BACK, {}); });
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
      break;
    default:
      break;
  }
}

void TMessageLoop::SetActive(bool active) {
  form_.DXTimer1.SetApplicationActive(active);
  form_.DXInput1.SetForeground(active);
  form_.DXSound1.SetForeground(active);
}

}  // namespace stickpuff::platform
