#pragma once
// The application's message loop on SDL: one window message at a time, and the
// frame timer's check whenever none waits. Errors raised by a handler or a tick
// are shown in the standard error box and the loop goes on.

#include <SDL.h>

#include <exception>
#include <string>

#include "app/form1.h"
#include "platform/sdl_window.h"

namespace stickpuff::platform {

// F11 or Alt+Enter, pressed (not repeated). The key still reaches FormKeyDown,
// which ignores it, and a held Enter is still the fart key.
bool TogglesFullscreen(const SDL_KeyboardEvent& key);

class TMessageLoop {
 public:
  TMessageLoop(app::TForm1& form, TSDLWindow& window) : form_(form), window_(window) {}

  // Runs until the form asks to close.
  void Run();

  // One window message, handled as Run handles it. A loop that does not own
  // the wait (the web page's) passes its messages here.
  void Handle(const SDL_Event& event);
  // The frame timer's check, guarded: one tick if one is due. Run calls it
  // whenever no message waits; the web page's loop on every frame callback.
  void TickIfDue() {
    Guarded([&] { form_.DXTimer1.Check(); });
  }
  // The application came to the front (true) or left it: the timer, the input
  // and the sound follow.
  void SetActive(bool active);

  // Runs `handler`, showing any error it raises instead of letting it end the program.
  template <class F>
  void Guarded(F&& handler) {
    try {
      handler();
    } catch (const std::exception& error) {
      ShowError(error.what());
    }
  }

 private:
  // The standard error box: the message goes to standard error and to a box over the window.
  void ShowError(const std::string& message);
  void HandleWindowEvent(const SDL_WindowEvent& event);

  app::TForm1& form_;
  TSDLWindow& window_;
};

}  // namespace stickpuff::platform
