#pragma once
// The application's message loop on SDL: one window message at a time, and the
// frame timer's check whenever none waits. Errors raised by a handler or a tick
// are shown in the standard error box and the loop goes on.

#include <SDL.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/level_menu.h"
#include "platform/sdl_window.h"
#include "settings/bindings.h"

namespace stickpuff::platform {

// The actions a key event presses, by the settings' keys, in the order of
// the actions. When chords with more modifiers and with fewer both match, the
// ones with more win. A key held down and repeating presses only the volume
// keys and the menu's up and down again; the others happen once for each press.
std::vector<settings::TGameAction> ActionsPressed(const settings::TBindings& bindings,
                                                  const SDL_KeyboardEvent& key);

class TMessageLoop {
 public:
  // The keys and pad buttons are the defaults until Bind.
  TMessageLoop(app::TForm1& form, TSDLWindow& window);

  void Bind(const settings::TBindings& bindings) { bindings_ = bindings; }
  // Mute and the volume keys: the application keeps the settings.
  std::function<void(settings::TGameAction)> OnSoundAction;
  // The ghost key: the application keeps the settings.
  std::function<void()> OnGhostAction;
  // "Next level" after a finish, and "levels" at any time: the application
  // chooses the level (the loop knows none but the form's).
  std::function<void(settings::TGameAction)> OnLevelAction;

  // The level menu's key opens the menu on what this gives (the levels, and
  // the one to pick out), when it is set; the game stops while it is open, as
  // a pause stops it. Choosing a level closes the menu and hands the entry to
  // OnLevelChosen, which plays it.
  std::function<std::vector<app::TLevelMenuEntry>(size_t& selected)> LevelMenuEntries;
  std::function<void(const app::TLevelMenuEntry&)> OnLevelChosen;
  void OpenLevelMenu();
  void CloseLevelMenu();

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
  // and the sound follow, unless the player paused the game.
  void SetActive(bool active);
  // The pause key: the game stops as it does behind another window, and a
  // still frame says so; again, and it goes on.
  void TogglePause();
  bool Paused() const { return paused_; }
  // While the timer is stopped: draws a still frame when the notice changed.
  void RefreshStill() {
    Guarded([&] {
      if (form_.StillFrameDue()) form_.DrawStill();
    });
  }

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
  // A key or pad button pressed, to wait for its release.
  struct TPressed {
    SDL_Scancode Key = SDL_SCANCODE_UNKNOWN;
    int Button = -1;
    bool Awaited() const { return Key != SDL_SCANCODE_UNKNOWN || Button >= 0; }
  };
  void DoAll(const std::vector<settings::TGameAction>& actions, TPressed pressed);
  void Released();
  void Do(settings::TGameAction action);
  // While the menu is open: the menu's own actions, the window's and the
  // sound's; the game's (quitting included, whose Escape closes the menu) wait.
  void DoInMenu(settings::TGameAction action);
  void HandleOutcome(const app::TMenuOutcome& outcome);
  // The pointer at the window's point (x, y), in the frame's pixels.
  app::TLevelMenu& Menu() { return form_.LevelMenu; }
  void PointerAt(int32_t x, int32_t y, int32_t& view_x, int32_t& view_y) const;
  void HandleMouse(const SDL_Event& event);
  // A still frame showing the menu as it now stands, when it changed.
  void ShowMenuChange();
  // The timer, the input and the sound run while in front and not paused.
  void Follow();

  app::TForm1& form_;
  TSDLWindow& window_;
  settings::TBindings bindings_;
  bool active_ = true;
  bool paused_ = false;
  // The key or button that closed the level menu, while it is still held.
  TPressed release_awaited_;
};

}  // namespace stickpuff::platform
