#pragma once
// The game's arithmetic was defined on the x87 FPU: every sum is formed with a
// 64-bit mantissa and only then stored as a double. Compilers differ on what
// `long double` is (x87, plain double, IEEE quad), so this is a small software
// model of that format: finite values only, round to nearest with ties to even.

#include <cstdint>

namespace stickpuff::engine {

class Extended {
 public:
  constexpr Extended() = default;
  // `mantissa` need not be normalised; the value is (-1)^negative * mantissa * 2^exponent.
  static Extended FromParts(bool negative, uint64_t mantissa, int32_t exponent);
  static Extended FromDouble(double value);
  static Extended FromInt(int64_t value);

  // Rounds to the nearest double, ties to even (the store of an x87 register).
  double ToDouble() const;
  // Cuts toward zero; values beyond the 64-bit range saturate.
  int64_t Trunc() const;

  bool IsZero() const { return mantissa_ == 0; }
  bool Negative() const { return negative_; }
  uint64_t Mantissa() const { return mantissa_; }
  int32_t Exponent() const { return exponent_; }

  friend Extended operator+(const Extended& a, const Extended& b);
  friend Extended operator-(const Extended& a, const Extended& b);
  friend Extended operator*(const Extended& a, const Extended& b);
  friend Extended operator/(const Extended& a, const Extended& b);
  friend bool operator==(const Extended& a, const Extended& b) = default;

 private:
  bool negative_ = false;
  uint64_t mantissa_ = 0;  // bit 63 set unless the value is zero
  int32_t exponent_ = 0;
};

// a + b formed at extended precision and stored as a double: the one rounding
// rule behind positions, speeds and animation positions.
inline double AddExtended(double a, double b) {
  return (Extended::FromDouble(a) + Extended::FromDouble(b)).ToDouble();
}

}  // namespace stickpuff::engine
