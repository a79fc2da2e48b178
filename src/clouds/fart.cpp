/*
 * Runs the player's fart as a small state machine stepped by UpdateFart. An input sets Farting and
 * CloudPending and starts a four-frame animation; when FramePos reaches 3.0, ReleaseFart plays a
 * sound and creates the cloud, then Farting is cleared so that a new input can start another.
 */
#include "clouds/fart.h"

#include "clouds/farts.h"
#include "clouds/random.h"
#include "engine/extended_float.h"
#include "player/player.h"

namespace stickpuff::clouds {
namespace {

using player::Player;

// Starts the fart sound at a random position 0 to 2 and releases the cloud.
void ReleaseFart() {
  Player->Waves.WaveAt(Random(3)).StartWave(false);
  if (!Player->CloudPending) return;
  engine::TPictureCollectionItem& image = Player->Images.Find("fartcloud");
  Tfarts& cloud = engine::CreateSprite<Tfarts>(*Player->Engine());
  cloud.Image = &image;
  cloud.Width = image.Width();
  cloud.Height = image.Height();
  cloud.X = Player->Facing == player::FacingRight
                ? engine::AddExtended(Player->X, Player->Image->Width() / 2.0)
                : Player->X;
  cloud.Y = engine::AddExtended(Player->Y, 20.0);
  cloud.SetZ(2);
  cloud.Heading = Player->Facing;
  cloud.LifeLeft = CloudLife;
  cloud.FirstFrame = 0;
  cloud.FrameCount = 2;
  cloud.Looping = true;
  cloud.FrameSpeed = 0.024;
  cloud.FramePos = 0.0;
  Player->CloudPending = false;
}

}  // namespace

void StartFartAnimation() {
  // Four frames for each side: 20 to 23 facing left, 24 to 27 otherwise.
  Player->FirstFrame = Player->Facing == player::FacingLeft ? 20 : 24;
  Player->FrameCount = 4;
  Player->Looping = false;
  Player->FramePos = 0.0;
  Player->FrameSpeed = 0.034;
}

void UpdateFart() {
  if (!Player->Farting && Player->Input.InputFart()) {
    Player->CloudPending = true;
    Player->Farting = true;
    StartFartAnimation();
  }
  // The animation's stop rule writes exactly 3.0; nothing else does while farting.
  if (Player->Farting && Player->FramePos == 3.0) ReleaseFart();
  // Cleared only after the release above, which tests it; this also keeps the sound from starting
  // again while FramePos rests at 3.0.
  if (Player->FramePos == 3.0) Player->Farting = false;
}

}  // namespace stickpuff::clouds
