#include "platform/application.h"

#include <SDL.h>

#include <exception>
#include <string>

#include "app/form1.h"
#include "platform/error_report.h"
#include "platform/message_loop.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_joystick.h"
#include "platform/sdl_keyboard.h"
#include "platform/sdl_window.h"
#include "platform/ttf_font.h"
#include "platform/window_icon.h"

namespace stickpuff::platform {
namespace {

bool ShowsNothing(const char* video_driver) {
  const std::string name = video_driver != nullptr ? video_driver : "";
  return name == "offscreen" || name == "dummy";
}

}  // namespace

int RunApplication() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    ReportError(std::string("cannot open a display: ") + SDL_GetError());
    return 1;
  }
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    // Without a display SDL falls back to a driver whose windows nobody sees;
    // a game that runs invisibly would be worse than saying so.
    ReportError("cannot open a display: no X11 or Wayland display is available");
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
    SetWindowIcon(window.Handle());
    SDL_SetWindowSize(window.Handle(), form.ClientWidth, form.ClientHeight);
    SDL_SetWindowPosition(window.Handle(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);

    TMessageLoop loop(form, window);
    loop.Guarded([&] { form.Show([&] { window.Show(); }); });
    loop.Run();
  } catch (const std::exception& error) {
    ReportError(error.what());
    status = 1;
  }
  SDL_Quit();
  return status;
}

}  // namespace stickpuff::platform
