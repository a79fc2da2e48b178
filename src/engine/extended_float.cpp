#include "engine/extended_float.h"

#include <bit>
#include <cmath>
#include <limits>

namespace stickpuff::engine {
namespace {

using u128 = unsigned __int128;

int HighestBit(u128 v) {
  const auto high = static_cast<uint64_t>(v >> 64);
  if (high != 0) return 127 - std::countl_zero(high);
  return 63 - std::countl_zero(static_cast<uint64_t>(v));
}

// Rounds value * 2^exponent (value != 0) to a 64-bit mantissa, ties to even.
// Any nonzero bits already lost must have been folded into bit 0 of `value`
// (a sticky bit) by the caller, below the rounding position.
Extended RoundWide(bool negative, u128 value, int32_t exponent) {
  if (value == 0) return Extended{};
  const int top = HighestBit(value);
  if (top <= 63) {
    return Extended::FromParts(negative, static_cast<uint64_t>(value), exponent);
  }
  const int shift = top - 63;
  u128 mantissa = value >> shift;
  const u128 rest = value & ((u128{1} << shift) - 1);
  const u128 half = u128{1} << (shift - 1);
  if (rest > half || (rest == half && (mantissa & 1) != 0)) ++mantissa;
  int32_t e = exponent + shift;
  if ((mantissa >> 64) != 0) {
    mantissa >>= 1;
    ++e;
  }
  return Extended::FromParts(negative, static_cast<uint64_t>(mantissa), e);
}

// Shifts right by `by` bits, keeping any lost bit as a sticky bit 0.
u128 ShiftRightSticky(u128 v, int by) {
  if (by <= 0) return v;
  if (by >= 128) return v != 0 ? 1 : 0;
  const u128 lost = v & ((u128{1} << by) - 1);
  return (v >> by) | (lost != 0 ? 1 : 0);
}

}  // namespace

Extended Extended::FromParts(bool negative, uint64_t mantissa, int32_t exponent) {
  Extended r;
  if (mantissa == 0) return r;
  const int lead = std::countl_zero(mantissa);
  r.negative_ = negative;
  r.mantissa_ = mantissa << lead;
  r.exponent_ = exponent - lead;
  return r;
}

Extended Extended::FromDouble(double value) {
  if (value == 0.0 || !std::isfinite(value)) return Extended{};
  int exp = 0;
  const double fraction = std::frexp(std::fabs(value), &exp);  // [0.5, 1)
  const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
  return FromParts(value < 0, mantissa, exp - 64);
}

Extended Extended::FromInt(int64_t value) {
  const bool negative = value < 0;
  const uint64_t magnitude =
      negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
  return FromParts(negative, magnitude, 0);
}

double Extended::ToDouble() const {
  if (mantissa_ == 0) return 0.0;
  uint64_t m = mantissa_ >> 11;
  const uint64_t rest = mantissa_ & 0x7FF;
  if (rest > 0x400 || (rest == 0x400 && (m & 1) != 0)) ++m;  // may carry to 2^53: still exact
  const double magnitude = std::ldexp(static_cast<double>(m), exponent_ + 11);
  return negative_ ? -magnitude : magnitude;
}

int64_t Extended::Trunc() const {
  if (mantissa_ == 0 || exponent_ <= -64) return 0;
  uint64_t magnitude;
  if (exponent_ < 0) {
    magnitude = mantissa_ >> -exponent_;
  } else {
    // bit 63 of the mantissa is set, so any left shift leaves the 64-bit range
    return negative_ ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return negative_ ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  const auto signed_magnitude = static_cast<int64_t>(magnitude);
  return negative_ ? -signed_magnitude : signed_magnitude;
}

Extended operator+(const Extended& a, const Extended& b) {
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  // Order by magnitude so that the larger operand sets the scale.
  const bool a_larger =
      a.exponent_ > b.exponent_ || (a.exponent_ == b.exponent_ && a.mantissa_ >= b.mantissa_);
  const Extended& big = a_larger ? a : b;
  const Extended& small = a_larger ? b : a;
  // Both mantissas sit 62 bits up in a 128-bit word: one bit of headroom for a
  // carry and 62 guard bits below, so a sticky bit never reaches the rounding position.
  const u128 big_wide = u128{big.mantissa_} << 62;
  const int64_t distance = static_cast<int64_t>(big.exponent_) - small.exponent_;
  const u128 small_wide = ShiftRightSticky(u128{small.mantissa_} << 62,
                                           distance > 200 ? 200 : static_cast<int>(distance));
  const int32_t exponent = big.exponent_ - 62;
  if (big.negative_ == small.negative_) {
    return RoundWide(big.negative_, big_wide + small_wide, exponent);
  }
  const u128 difference = big_wide - small_wide;
  if (difference == 0) return Extended{};
  return RoundWide(big.negative_, difference, exponent);
}

Extended operator-(const Extended& a, const Extended& b) {
  Extended negated = b;
  if (!negated.IsZero()) negated.negative_ = !negated.negative_;
  return a + negated;
}

Extended operator*(const Extended& a, const Extended& b) {
  if (a.IsZero() || b.IsZero()) return Extended{};
  const u128 product = u128{a.mantissa_} * b.mantissa_;
  return RoundWide(a.negative_ != b.negative_, product, a.exponent_ + b.exponent_);
}

Extended operator/(const Extended& a, const Extended& b) {
  if (a.IsZero() || b.IsZero()) return Extended{};  // no infinities in this model
  const u128 numerator = u128{a.mantissa_} << 64;
  u128 quotient = numerator / b.mantissa_;
  const bool inexact = numerator % b.mantissa_ != 0;
  // The quotient has 64 or 65 significant bits; one more step keeps the sticky bit clear of them.
  quotient = (quotient << 1) | (inexact ? 1 : 0);
  return RoundWide(a.negative_ != b.negative_, quotient, a.exponent_ - b.exponent_ - 65);
}

}  // namespace stickpuff::engine
