#pragma once
// Conversions of game doubles to whole numbers, defined for every input:
// values beyond the 64-bit range saturate and NaN gives 0.

#include <cmath>
#include <cstdint>
#include <limits>

namespace stickpuff::engine {

namespace detail {
inline int64_t SaturateToInt64(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (whole < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(whole);
}
}  // namespace detail

// To the nearest whole number, a tie going to the even one.
inline int64_t Round(double value) {
  return detail::SaturateToInt64(std::nearbyint(value));
}

// Toward zero.
inline int64_t Trunc(double value) {
  return detail::SaturateToInt64(std::trunc(value));
}

// Clamps a 64-bit coordinate into the 32-bit range that drawing takes.
inline int32_t ClampToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace stickpuff::engine
