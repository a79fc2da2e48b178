#pragma once
// The player's settings: how loud, how the window looks, which keys and pad
// controls do what. None of them changes what a tick does with the inputs
// it is given.

#include <cstdint>

#include "settings/bindings.h"
#include "settings/input_names.h"

namespace stickpuff::settings {

inline constexpr int32_t kMaxVolume = 100;
// One press of a volume key.
inline constexpr int32_t kVolumeStep = 10;
inline constexpr int32_t kMaxScale = 8;
// A scale of 0: none chosen. The window opens at the whole scale nearest the
// display's own scaling (1 on most screens, where resizing the window resizes
// the view with it).
inline constexpr int32_t kAutomaticScale = 0;

struct TSettings {
  int32_t Volume = kMaxVolume;  // 0 to 100 per cent of the sounds as they were made
  bool Muted = false;
  int32_t Scale = kAutomaticScale;  // 1 to 8, or kAutomaticScale
  bool Fullscreen = false;
  bool Timer = true;  // the try's time shown on a level with a finish
  bool Ghost = true;  // the run raced drawn, and compared with, while playing
  TBindings Bindings;

  bool operator==(const TSettings&) const = default;
};

// The keys and pad controls each action has when the file says nothing: the
// keys the game has always had, walking, jumping and farting by the keys'
// places so that they stay under the same fingers on any layout.
const char* DefaultKeysText(TGameAction action);
const char* DefaultPadText(TGameAction action);

TSettings DefaultSettings(const IInputNames& names);

}  // namespace stickpuff::settings
