/*
 * Turns actions into their settings names and back through one table, so both directions agree.
 */
#include "settings/game_action.h"

namespace stickpuff::settings {
namespace {

// Looked up by the enum's value, so the order must follow TGameAction; a missing name would still
// compile and leave the last one empty.
constexpr std::array<std::string_view, kGameActionCount> kNames = {
    "walk_left", "walk_right", "jump",        "fart",        "restart",  "pause",      "fullscreen",
    "quit",      "mute",       "volume_down", "volume_up",   "again",    "next_level", "levels",
    "ghost",     "menu_up",    "menu_down",   "menu_choose", "menu_back"};

}  // namespace

std::string_view ActionName(TGameAction action) {
  return kNames[IndexOf(action)];
}

std::optional<TGameAction> ActionNamed(std::string_view name) {
  for (TGameAction action : kGameActions) {
    if (ActionName(action) == name) return action;
  }
  return std::nullopt;
}

}  // namespace stickpuff::settings
