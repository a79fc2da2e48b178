#pragma once
// The settings a player changes while the game runs: the sound keys, and the
// view the game ends with, which the next start opens with.

#include <cstdint>

#include "settings/settings.h"

namespace stickpuff::settings {

// Mute turns the sound off or on; a volume key steps the volume by
// kVolumeStep, within 0 to 100, and turns the sound on.
void ApplySoundAction(TSettings& settings, TGameAction action);

// The scale to keep when the game ends. `chosen` is the scale asked for
// (--scale or the settings), or kAutomaticScale; `automatic` what that came
// to on this display; `in_use` the scale the window shows the frame at when
// it keeps the frame's size (a resized window shows the largest that fits),
// or kAutomaticScale when the view follows the window's size. A scale that
// came from the display alone stays automatic, so that another display
// gets its own.
int32_t ScaleToKeep(int32_t chosen, int32_t automatic, int32_t in_use);

}  // namespace stickpuff::settings
