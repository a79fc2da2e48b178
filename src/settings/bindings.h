#pragma once
// Which keys and pad controls do what. Keys and controls are kept as the
// platform's own codes; only the platform layer knows what a code is
// (input_names.h turns names into codes and back).

#include <array>
#include <cstdint>
#include <vector>

#include "settings/game_action.h"

namespace stickpuff::settings {

// Modifier keys that must be down with a key, as in Alt+Return.
enum TModifier : uint8_t {
  kShift = 1,
  kCtrl = 2,
  kAlt = 4,
};

// One key, with the modifiers it needs.
struct TKeyChord {
  // A key by where it sits (the platform's scancode: the key in the place of
  // Z on a US keyboard, whatever the layout prints on it), or by what it
  // types on the player's layout (the platform's key code).
  bool ByPlace = false;
  int32_t Code = 0;
  uint8_t Modifiers = 0;

  bool operator==(const TKeyChord&) const = default;
};

// One control of a game pad: a button, or one half of an axis (the left
// stick pushed left), as the platform numbers them.
struct TPadControl {
  int32_t Code = 0;

  bool operator==(const TPadControl&) const = default;
};

struct TBindings {
  std::array<std::vector<TKeyChord>, kGameActionCount> Keys;
  std::array<std::vector<TPadControl>, kGameActionCount> Pad;

  const std::vector<TKeyChord>& KeysOf(TGameAction action) const { return Keys[IndexOf(action)]; }
  const std::vector<TPadControl>& PadOf(TGameAction action) const { return Pad[IndexOf(action)]; }

  bool operator==(const TBindings&) const = default;
};

}  // namespace stickpuff::settings
