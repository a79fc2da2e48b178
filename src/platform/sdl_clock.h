#pragma once

#include <SDL.h>

#include "engine/platform_interfaces.h"

namespace stickpuff::platform {

// The system's millisecond clock.
class TSDLClock final : public engine::IClock {
 public:
  uint32_t Milliseconds() override { return SDL_GetTicks(); }
};

}  // namespace stickpuff::platform
