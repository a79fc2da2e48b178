#include "clouds/farts.h"

#include "engine/extended_float.h"
#include "engine/rounding.h"
#include "player/player_state.h"
#include "world/level.h"

namespace stickpuff::clouds {
namespace {
// Whether the cell under (Round(x) + dx, Round(y)) holds a tile.
bool SolidAt(double x, int64_t dx, double y) {
  return world::TileUnderViewPoint(engine::Round(x) + dx, engine::Round(y)) > 0;
}
}  // namespace

void Tfarts::MoveStep(int32_t MoveCount) {
  TImageSprite::MoveStep(MoveCount);
  if (player::ViewShiftX == player::ShiftLeft) X = engine::AddExtended(X, -MoveCount);
  if (player::ViewShiftX == player::ShiftRight) X = engine::AddExtended(X, MoveCount);
  X = engine::AddExtended(X, Heading == 0 ? -1.0 : 1.0);
  LifeLeft -= 1;
  if (LifeLeft < 0) Kill();
  if (Heading == 1 && SolidAt(X, 32, Y)) Heading = 0;
  if (Heading == 0 && SolidAt(X, 0, Y)) Heading = 1;
  // Off the view on the left, or far out on the right (beyond column 100).
  const int64_t nearest = engine::Round(X);
  if (nearest < 0 || nearest > 100 * world::TileSize) Kill();
}

void Tfarts::DrawStep() {
  TImageSprite::DrawStep();
}

}  // namespace stickpuff::clouds
