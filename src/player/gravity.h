#pragma once

#include "engine/extended_float.h"

namespace stickpuff::player {

// The 64-bit-mantissa value nearest to 0.32 (0.31999999999999999999349...):
// added to VelocityY once per move step while in the air.
inline const engine::Extended Gravity =
    engine::Extended::FromParts(false, 11805916207174113034ull, -65);

// A VelocityY above this is replaced by SpeedAfterLimit (5.0, not 8.0).
inline constexpr double SpeedLimit = 8.0;
inline constexpr double SpeedAfterLimit = 5.0;
inline constexpr double JumpVelocity = -9.0;

}  // namespace stickpuff::player
