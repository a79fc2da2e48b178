#include "settings/settings.h"

#include <array>

#include "settings/binding_text.h"

namespace stickpuff::settings {
namespace {

// In the order of TGameAction.
constexpr std::array<const char*, kGameActionCount> kDefaultKeys = {
    "@H, Left, Keypad 4",                 // walk_left
    "@L, Right, Keypad 6",                // walk_right
    "@Z, Space",                          // jump
    "@X, Return, Keypad Enter",           // fart
    "Backspace",                          // restart
    "P",                                  // pause
    "F11, Alt+Return, Alt+Keypad Enter",  // fullscreen
    "Escape",                             // quit
    "M",                                  // mute
    "-, Keypad -",                        // volume_down
    "=, Keypad +",                        // volume_up
    "R",                                  // again
    "N",                                  // next_level
    "Tab",                                // levels
    "G",                                  // ghost
    "Up, Keypad 8",                       // menu_up
    "Down, Keypad 2",                     // menu_down
    "Return, Keypad Enter, Space",        // menu_choose
    "Escape",                             // menu_back
};

// SDL's names for a game pad's controls: the d-pad and the left stick walk.
constexpr std::array<const char*, kGameActionCount> kDefaultPad = {
    "dpleft, -leftx",   // walk_left
    "dpright, +leftx",  // walk_right
    "a",                // jump
    "b",                // fart
    "back",             // restart
    "start",            // pause
    "",                 // fullscreen
    "",                 // quit
    "",                 // mute
    "",                 // volume_down
    "",                 // volume_up
    "x",                // again
    "y",                // next_level
    "leftshoulder",     // levels
    "rightshoulder",    // ghost
    "dpup",             // menu_up
    "dpdown",           // menu_down
    "a",                // menu_choose
    "b",                // menu_back
};

}  // namespace

const char* DefaultKeysText(TGameAction action) {
  return kDefaultKeys[IndexOf(action)];
}

const char* DefaultPadText(TGameAction action) {
  return kDefaultPad[IndexOf(action)];
}

TSettings DefaultSettings(const IInputNames& names) {
  TSettings settings;
  for (TGameAction action : kGameActions) {
    settings.Bindings.Keys[IndexOf(action)] = ParseKeys(DefaultKeysText(action), names);
    settings.Bindings.Pad[IndexOf(action)] =
        ParsePadControls(DefaultPadText(action), names, !IsHeld(action));
  }
  return settings;
}

}  // namespace stickpuff::settings
