/*
 * Moves the player one step at a time: the tiles around its box are sampled once, then walking and
 * jump input, gravity and collisions are applied, and the fart clouds are updated last. The
 * routines share the unit-level Player, InAir, VelocityY and view shifts, so SetUpPlayer must run
 * before them. Past a screen margin a walking step scrolls the level through world::ScrollCol and
 * ScrollPixelX instead of moving the player across the screen.
 */
#include "player/player.h"

#include "clouds/fart.h"
#include "engine/extended_float.h"
#include "engine/rounding.h"
#include "player/gravity.h"
#include "world/level.h"

namespace stickpuff::player {
namespace {

using engine::AddExtended;
using engine::Round;

constexpr double LeftMargin = 100;
constexpr double RightMargin = 540;

struct TAnimation {
  int32_t FirstFrame;
  int32_t FrameCount;
  bool Looping;
  double FrameSpeed;
};
constexpr TAnimation WalkRightAnimation{0, 4, true, 0.024};
constexpr TAnimation WalkLeftAnimation{13, 4, true, 0.024};

// Rewinds to the first frame even when the same animation is already running, so the walk routines
// call it on a change, not on every step.
void StartAnimation(const TAnimation& animation) {
  Player->FirstFrame = animation.FirstFrame;
  Player->FrameCount = animation.FrameCount;
  Player->Looping = animation.Looping;
  Player->FrameSpeed = animation.FrameSpeed;
  Player->FramePos = 0.0;
}

// The tile under a point of the player's box, offset from (Round(X), Round(Y)).
int32_t ProbeAt(int64_t dx, int64_t dy) {
  return world::TileUnderViewPoint(Round(Player->X) + dx, Round(Player->Y) + dy);
}

}  // namespace

Tplayer::~Tplayer() {
  // A player created later may already have taken over the pointer; it must not be cleared then.
  if (Player == this) Player = nullptr;
}

void SetUpPlayer(engine::TSpriteEngine& engine, engine::TDXImageList& images,
                 const engine::TDXInput& input, engine::TDXWaveList& waves) {
  Player = &engine::CreateSprite<Tplayer>(engine, input, waves, images);
  Player->Image = &images.Find("player");
  Player->Width = Player->Image->Width();
  Player->Height = Player->Image->Height();
  Player->X = 100.0;
  Player->Y = 100.0;
  Player->SetZ(100);
  Player->Facing = FacingRight;
  Player->FrameCount = 4;
  Player->Looping = true;
  Player->FramePos = 0.0;
  Player->FrameSpeed = 0.024;
  Player->FirstFrame = 0;
}

TProbes SampleProbes() {
  // The order is that of the fields: Below, Right, Left. The side probes stop at row 47, one above
  // Below's 48, so the floor underfoot does not block walking.
  return {ProbeAt(16, 48), ProbeAt(32, 47), ProbeAt(0, 47)};
}

void Tplayer::MoveStep(int32_t MoveCount) {
  ViewShiftX = ShiftNone;
  ViewShiftY = ShiftNone;
  TImageSprite::MoveStep(MoveCount);
  // Sampled before walking, so StartFall and MoveVertical judge the floor at the position the step
  // began with.
  const TProbes probes = SampleProbes();
  if (!Farting) {
    WalkLeft(MoveCount, probes.Left);
    WalkRight(MoveCount, probes.Right);
    StartJump();
  }
  StartFall(probes.Below);
  MoveVertical(probes.Below);
  clouds::UpdateFart();
}

void Tplayer::DrawStep() {
  TImageSprite::DrawStep();
}

void StartWalkAnimation() {
  StartAnimation(Player->Facing == FacingLeft ? WalkLeftAnimation : WalkRightAnimation);
}

void WalkLeft(int32_t MoveCount, int32_t ProbeLeft) {
  if (!Player->Input.InputLeft()) return;
  if (Player->FirstFrame == 20) StartWalkAnimation();
  if (Player->Facing == FacingRight) {
    Player->Facing = FacingLeft;
    StartWalkAnimation();
  }
  Player->Facing = FacingLeft;
  if (ProbeLeft == 0) Player->X = AddExtended(Player->X, -MoveCount);
  if (world::ScrollCol <= 0) return;
  if (Player->X >= LeftMargin) return;
  // The step is taken back and the world moves instead: with MoveCount 4, X goes from 101 to 97
  // and back to 101, while ScrollPixelX grows by 4.
  Player->X = AddExtended(Player->X, MoveCount);
  ViewShiftX = ShiftRight;
  world::ScrollPixelX += MoveCount;
  if (world::ScrollPixelX > world::TileSize) {
    world::ScrollPixelX = 0;
    world::ScrollCol -= 1;
  }
}

void WalkRight(int32_t MoveCount, int32_t ProbeRight) {
  if (!Player->Input.InputRight()) return;
  if (Player->FirstFrame == 24) StartWalkAnimation();
  if (Player->Facing == FacingLeft) {
    Player->Facing = FacingRight;
    StartWalkAnimation();
  }
  Player->Facing = FacingRight;
  if (ProbeRight == 0) Player->X = AddExtended(Player->X, MoveCount);
  if (world::ScrollCol + 20 >= 100) return;  // keeps the 21 drawn columns inside the map
  if (Player->X <= RightMargin) return;
  Player->X = AddExtended(Player->X, -MoveCount);
  ViewShiftX = ShiftLeft;
  world::ScrollPixelX -= MoveCount;
  if (world::ScrollPixelX < 0) {
    world::ScrollPixelX = world::TileSize;
    world::ScrollCol += 1;
    Player->X = AddExtended(Player->X, MoveCount);
  }
}

void StartJump() {
  if (InAir || !Player->Input.InputJump()) return;
  Player->Waves.FindWave("jump").StartWave(false);
  StartWalkAnimation();
  InAir = true;
  VelocityY = JumpVelocity;
}

void StartFall(int32_t ProbeBelow) {
  // A jump begun in this step has already set InAir and so keeps its upward speed; walking off an
  // edge starts from rest.
  if (!InAir && ProbeBelow == 0) {
    InAir = true;
    VelocityY = 0.0;
  }
}

void MoveVertical(int32_t ProbeBelow) {
  if (!InAir) return;
  if (VelocityY < 0 && ProbeAt(16, 0) > 0) {  // the head probe meets a ceiling
    VelocityY = 0.0;
    Player->Waves.FindWave("hitceiling").StartWave(false);
  }
  // After a ceiling hit the speed is 0 here, so the player already sinks by about 0.32 in the same
  // step.
  VelocityY = (engine::Extended::FromDouble(VelocityY) + Gravity).ToDouble();
  // For example, 7.9 grows to about 8.22, passes the limit and becomes 5.0.
  if (VelocityY > SpeedLimit) VelocityY = SpeedAfterLimit;
  Player->Y = AddExtended(Player->Y, VelocityY);
  if (VelocityY > 0) {
    while (ProbeAt(16, 47) > 0) Player->Y = AddExtended(Player->Y, -1.0);  // lift out of the floor
  }
  if (ProbeBelow > 0) InAir = false;
}

}  // namespace stickpuff::player
