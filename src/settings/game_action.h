#pragma once
// What a player can do with a key or a pad button. The first four are held:
// the game reads them at every tick. The others happen once for each press.
// The last four act only while the level menu is open, and the keys they
// share with the game (Return, Escape) then do only what the menu does.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace stickpuff::settings {

enum class TGameAction : int {
  WalkLeft,
  WalkRight,
  Jump,
  Fart,
  Restart,
  Pause,
  Fullscreen,
  Quit,
  Mute,
  VolumeDown,
  VolumeUp,
  // The choices after a finish.
  Again,
  NextLevel,
  // The level menu: opening it, and moving in it.
  Levels,
  // Shows or hides the ghost while playing.
  Ghost,
  MenuUp,
  MenuDown,
  MenuChoose,
  MenuBack,
};
inline constexpr size_t kGameActionCount = 19;

inline constexpr std::array<TGameAction, kGameActionCount> kGameActions = {
    TGameAction::WalkLeft,  TGameAction::WalkRight,  TGameAction::Jump,       TGameAction::Fart,
    TGameAction::Restart,   TGameAction::Pause,      TGameAction::Fullscreen, TGameAction::Quit,
    TGameAction::Mute,      TGameAction::VolumeDown, TGameAction::VolumeUp,   TGameAction::Again,
    TGameAction::NextLevel, TGameAction::Levels,     TGameAction::Ghost,      TGameAction::MenuUp,
    TGameAction::MenuDown,  TGameAction::MenuChoose, TGameAction::MenuBack};

constexpr size_t IndexOf(TGameAction action) {
  return static_cast<size_t>(action);
}

// Held for as long as the key is down (walking, jumping, farting), rather
// than done once per press.
constexpr bool IsHeld(TGameAction action) {
  return IndexOf(action) <= IndexOf(TGameAction::Fart);
}

// Done in the level menu rather than in the game.
constexpr bool IsMenuAction(TGameAction action) {
  return IndexOf(action) >= IndexOf(TGameAction::MenuUp);
}

// Its name in the settings file and in --list-keys: walk_left, jump, ...
std::string_view ActionName(TGameAction action);
std::optional<TGameAction> ActionNamed(std::string_view name);

}  // namespace stickpuff::settings
