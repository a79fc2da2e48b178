#pragma once
// The fart: triggered by the fart input at the end of the player's move step,
// released 40 moves later with a sound and a cloud.

namespace stickpuff::clouds {

// The last step of every player move step: trigger, release, end.
void UpdateFart();
// Switches the player to the fart animation of its facing.
void StartFartAnimation();

}  // namespace stickpuff::clouds
