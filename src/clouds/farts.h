#pragma once
// A fart cloud: drifts one pixel per move the way the player faced, keeps its
// place in the world while the view scrolls, turns back at tiles and expires.

#include <cstdint>

#include "engine/sprite.h"

namespace stickpuff::clouds {

inline constexpr int32_t CloudLife = 350;

class Tfarts : public engine::TImageSprite {
 public:
  using TImageSprite::TImageSprite;

  int32_t Heading = 0;  // 0 left, 1 right
  int32_t LifeLeft = 0;

  void MoveStep(int32_t MoveCount) override;
  void DrawStep() override;
};

}  // namespace stickpuff::clouds
