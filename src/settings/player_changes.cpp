/*
 * Works out what a player's sound key does to the settings, and which view scale outlasts the
 * game.
 */
#include "settings/player_changes.h"

#include <algorithm>

namespace stickpuff::settings {

void ApplySoundAction(TSettings& settings, TGameAction action) {
  switch (action) {
    case TGameAction::Mute:
      settings.Muted = !settings.Muted;
      break;
    case TGameAction::VolumeDown:
      settings.Volume = std::max(settings.Volume - kVolumeStep, 0);
      settings.Muted = false;
      break;
    case TGameAction::VolumeUp:
      settings.Volume = std::min(settings.Volume + kVolumeStep, kMaxVolume);
      settings.Muted = false;
      break;
    default:
      break;
  }
}

int32_t ScaleToKeep(int32_t chosen, int32_t automatic, int32_t in_use) {
  // With chosen 0 and automatic 2, ending at 2 keeps 0, while ending at 3 keeps 3. With chosen 3,
  // a view that follows the window (0) keeps 3.
  if (chosen == kAutomaticScale && (in_use == kAutomaticScale || in_use == automatic)) {
    return kAutomaticScale;
  }
  return in_use == kAutomaticScale ? chosen : in_use;
}

}  // namespace stickpuff::settings
