#include "platform/message_loop.h"

#include <cstdio>

#include "platform/error_box.h"
#include "platform/sdl_keyboard.h"

namespace stickpuff::platform {

void TMessageLoop::ShowError(const std::string& message) {
  std::fprintf(stderr, "stickpuff: %s\n", message.c_str());
  ShowErrorBox(message, window_.Handle());
}

void TMessageLoop::Run() {
  SDL_Event event;
  while (!form_.CloseRequested()) {
    if (SDL_PollEvent(&event) != 0) {
      Handle(event);
      continue;
    }
    engine::TDXTimer& timer = form_.DXTimer1;
    if (!timer.Running()) {
      // Paused or stopped: nothing to do until a message comes.
      if (SDL_WaitEvent(&event) != 0) Handle(event);
      continue;
    }
    // Sleep until the tick is due instead of spinning; the check itself
    // still decides, so ticks stay 16 ms or more apart.
    const uint32_t wait = timer.MillisecondsUntilDue();
    if (wait > 0) {
      if (SDL_WaitEventTimeout(&event, static_cast<int>(wait)) != 0) Handle(event);
      continue;
    }
    Guarded([&] { timer.Check(); });
  }
}

void TMessageLoop::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      form_.Close();
      break;
    case SDL_KEYDOWN: {
      const Uint16 mods = event.key.keysym.mod;
      const app::TShiftState shift{(mods & KMOD_SHIFT) != 0, (mods & KMOD_ALT) != 0,
                                   (mods & KMOD_CTRL) != 0};
      Guarded([&] { form_.FormKeyDown(VirtualKeyOf(event.key.keysym), shift); });
      break;
    }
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
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      form_.DXDraw1.SetControlSize(event.data1, event.data2);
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
