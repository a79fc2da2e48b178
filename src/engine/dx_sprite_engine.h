#pragma once
// The sprite engine component: holds the engine that draws on the display.

#include "engine/sprite.h"

namespace stickpuff::engine {

struct TDXSpriteEngine {
  TSpriteEngine Engine;
};

}  // namespace stickpuff::engine
