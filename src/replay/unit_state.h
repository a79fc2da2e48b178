#pragma once
// The game's unit-level state (the map, the scroll, the player's shared state
// and the random source), taken and put back, so that two games can play by
// turns in one process, each on its own, and a run replayed headless between
// two ticks of a game under way leaves that game as it was.

#include <cstdint>

#include "clouds/random.h"
#include "player/player_state.h"
#include "world/level.h"

namespace stickpuff::replay {

struct TUnitState {
  world::TTileMap TileMap{};
  int32_t ScrollCol = 0;
  int32_t ScrollRow = 0;
  int32_t ScrollPixelX = 0;
  int32_t ScrollPixelY = 0;
  player::Tplayer* Player = nullptr;
  bool InAir = false;
  double VelocityY = 0.0;
  int32_t ViewShiftX = 0;
  int32_t ViewShiftY = 0;
  uint32_t RandSeed = 0;

  static TUnitState Take() {
    return {world::TileMap,      world::ScrollCol,   world::ScrollRow, world::ScrollPixelX,
            world::ScrollPixelY, player::Player,     player::InAir,    player::VelocityY,
            player::ViewShiftX,  player::ViewShiftY, clouds::RandSeed};
  }
  void Put() const {
    world::TileMap = TileMap;
    world::ScrollCol = ScrollCol;
    world::ScrollRow = ScrollRow;
    world::ScrollPixelX = ScrollPixelX;
    world::ScrollPixelY = ScrollPixelY;
    player::Player = Player;
    player::InAir = InAir;
    player::VelocityY = VelocityY;
    player::ViewShiftX = ViewShiftX;
    player::ViewShiftY = ViewShiftY;
    clouds::RandSeed = RandSeed;
  }
};

}  // namespace stickpuff::replay
