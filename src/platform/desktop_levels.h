#pragma once
// The level menu of the desktop game: it lists the shipped levels and the
// player's own, and a level chosen there starts in the window at once, as
// Backspace starts a level again.

#include <string>

#include "app/form1.h"
#include "platform/message_loop.h"
#include "replay/personal_bests.h"

namespace stickpuff::platform {

// What the notice says when a level is chosen while --record or --play holds
// the game to the level it started on.
inline constexpr const char* kLevelKeptNotice = "The recording keeps this level";

// Hands `loop` the menu's levels and what to do with the one chosen.
// `playing` is the level the game started on, as --level named it ("classic",
// the built-in level, when none was). With `switching` false (a recording is
// being made or played, which names one level), the menu still opens but
// choosing another level only says why it stays. Each level shows its best
// time from `bests` (none without).
void OfferLevels(TMessageLoop& loop, app::TForm1& form, const std::string& playing, bool switching,
                 const replay::TPersonalBests* bests);

}  // namespace stickpuff::platform
