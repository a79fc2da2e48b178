#pragma once
// The player sprite and the routines of its move step. The routines reach the
// player through the unit-level Player.

#include <cstdint>

#include "engine/dx_image_list.h"
#include "engine/dx_input.h"
#include "engine/dx_wave_list.h"
#include "engine/sprite.h"
#include "player/player_state.h"

namespace stickpuff::player {

class Tplayer : public engine::TImageSprite {
 public:
  // The components the player's routines use, all of them on the main window.
  Tplayer(engine::TSprite* parent, const engine::TDXInput& input, engine::TDXWaveList& waves,
          engine::TDXImageList& images)
      : TImageSprite(parent), Input(input), Waves(waves), Images(images) {}
  ~Tplayer() override;

  int32_t Facing = FacingLeft;
  bool Farting = false;       // a fart animation runs: no walking, turning or jump start
  bool CloudPending = false;  // the running fart has not released its cloud yet

  const engine::TDXInput& Input;
  engine::TDXWaveList& Waves;
  engine::TDXImageList& Images;

  // Public so that tests and tools can drive single move steps directly.
  void MoveStep(int32_t MoveCount) override;
  void DrawStep() override;
};

// The first steps of FormShow: creates the player under `engine` and stores it in Player.
void SetUpPlayer(engine::TSpriteEngine& engine, engine::TDXImageList& images,
                 const engine::TDXInput& input, engine::TDXWaveList& waves);

// Tile probes, sampled once per move step from Round(X) and Round(Y).
struct TProbes {
  int32_t Below;
  int32_t Right;
  int32_t Left;
};
TProbes SampleProbes();

// The steps of the move step, in their order.
void StartWalkAnimation();
void WalkLeft(int32_t MoveCount, int32_t ProbeLeft);
void WalkRight(int32_t MoveCount, int32_t ProbeRight);
void StartJump();
void StartFall(int32_t ProbeBelow);
void MoveVertical(int32_t ProbeBelow);

}  // namespace stickpuff::player
