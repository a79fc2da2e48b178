#include "platform/application.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/form1.h"
#include "engine/dx_input.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_joystick.h"
#include "platform/sdl_keyboard.h"
#include "platform/sdl_window.h"
#include "platform/ttf_font.h"

namespace stickpuff::platform {
namespace {

bool ShowsNothing(const char* video_driver) {
  const std::string name = video_driver != nullptr ? video_driver : "";
  return name == "offscreen" || name == "dummy";
}

// The standard error box: the message goes to standard error and to a box over the window.
void ShowError(SDL_Window* owner, const std::string& message) {
  std::fprintf(stderr, "stickpuff: %s\n", message.c_str());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "stickpuff", message.c_str(), owner);
}

template <class F>
void Guarded(SDL_Window* owner, F&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowError(owner, error.what());
  }
}

class TMessageLoop {
 public:
  TMessageLoop(app::TForm1& form, TSDLWindow& window) : form_(form), window_(window) {}

  void Run() {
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
      Guarded(window_.Handle(), [&] { timer.Check(); });
    }
  }

 private:
  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        form_.Close();
        break;
      case SDL_KEYDOWN: {
        const Uint16 mods = event.key.keysym.mod;
        const app::TShiftState shift{(mods & KMOD_SHIFT) != 0, (mods & KMOD_ALT) != 0,
                                     (mods & KMOD_CTRL) != 0};
        Guarded(window_.Handle(),
                [&] { form_.FormKeyDown(VirtualKeyOf(event.key.keysym), shift); });
        break;
      }
      case SDL_WINDOWEVENT:
        if (event.window.windowID == window_.Id()) HandleWindowEvent(event.window);
        break;
      default:
        break;
    }
  }

  void HandleWindowEvent(const SDL_WindowEvent& event) {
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

  void SetActive(bool active) {
    form_.DXTimer1.SetApplicationActive(active);
    form_.DXInput1.SetForeground(active);
    form_.DXSound1.SetForeground(active);
  }

  app::TForm1& form_;
  TSDLWindow& window_;
};

}  // namespace

int RunApplication() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "stickpuff: cannot open a display: %s\n", SDL_GetError());
    return 1;
  }
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    // Without a display SDL falls back to a driver whose windows nobody sees;
    // a game that runs invisibly would be worse than saying so.
    std::fprintf(stderr,
                 "stickpuff: cannot open a display: no X11 or Wayland display is available\n");
    SDL_Quit();
    return 1;
  }
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);  // optional: without it the keyboard plays alone
  SDL_InitSubSystem(SDL_INIT_AUDIO);     // optional: without it the game plays silently
  int status = 0;
  try {
    TSDLClock clock;
    TTTFFontRasterizer font;
    TSDLKeyboard keyboard;
    TSDLJoystick joystick;
    TSDLAudioDevice audio;
    // The window exists before the form so that the form's display can present to it;
    // it takes the form's stored caption and size below, before it is shown.
    TSDLWindow window("Form1", 632, 453);
    app::TPlatformServices services{clock, window, font, keyboard, joystick, &audio};
    app::TForm1 form(services);
    SDL_SetWindowTitle(window.Handle(), form.Caption.c_str());
    SDL_SetWindowSize(window.Handle(), form.ClientWidth, form.ClientHeight);
    SDL_SetWindowPosition(window.Handle(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);

    Guarded(window.Handle(), [&] { form.Show([&] { window.Show(); }); });
    TMessageLoop(form, window).Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "stickpuff: %s\n", error.what());
    status = 1;
  }
  SDL_Quit();
  return status;
}

}  // namespace stickpuff::platform
