/*
 * Checks arithmetic that rounds to a 64-bit mantissa first and to a double only when the result is
 * stored, since those two roundings can give another answer than one. Fixed cases pin the gravity
 * constant, repeated steps, a double-rounding tie and the conversions. Where long double has a
 * 64-bit mantissa, seeded random operands are also compared with the processor's own results, each
 * cast to double at the same point as the model's.
 */
#include "engine/extended_float.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "player/gravity.h"

namespace stickpuff::engine {
namespace {

TEST(ExtendedFloat, GravityIsTheExtendedValueNearestToPointThirtyTwo) {
  // 0.32 × 2^65 = 11805916207174113034.24, so the nearest 64-bit mantissa rounds down.
  EXPECT_EQ(player::Gravity.Mantissa(), 11805916207174113034ull);
  // The value is mantissa * 2^exponent, and the mantissa lies between 2^63 and 2^64, so its top
  // bit is set.
  EXPECT_EQ(player::Gravity.Exponent(), -65);
  EXPECT_EQ(player::Gravity.ToDouble(), 0.32);
#if LDBL_MANT_DIG == 64
  const long double x87 = 0.32L;
  int exponent = 0;
  // frexp gives 0.64 and exponent -1. Scaling the fraction by 2^64 makes it a whole number that
  // fits 64 bits, and the exponent drops to -65 to match.
  const long double fraction = std::frexp(x87, &exponent);
  EXPECT_EQ(static_cast<uint64_t>(std::ldexp(fraction, 64)), player::Gravity.Mantissa());
  EXPECT_EQ(exponent - 64, player::Gravity.Exponent());
#endif
}

TEST(ExtendedFloat, TwentyFifthGravityStepFromRestIsJustAboveEight) {
  // Velocity returns to a double after each step, so rounding errors carry forward. Exact sums
  // would be 7.68 after 24 steps and 8 after 25; the stored one ends one double step higher.
  double velocity = 0.0;
  for (int step = 1; step <= 24; ++step) {
    velocity = (Extended::FromDouble(velocity) + player::Gravity).ToDouble();
    EXPECT_LE(velocity, 8.0) << "step " << step;
  }
  velocity = (Extended::FromDouble(velocity) + player::Gravity).ToDouble();
  EXPECT_EQ(velocity, 8.000000000000002);
}

TEST(ExtendedFloat, DoubleRoundingDiffersFromPlainDoubleAddition) {
  // 1 + 2^-53 + 2^-64 rounds up in one step but to even (1.0) through the
  // 64-bit-mantissa store: the model must take the two-step path.
  const double a = 1.0;
  // The exact sum lies just above the midpoint between 1 and 1 + 2^-52. A 64-bit mantissa drops
  // the 2^-105, leaving an exact tie that the second rounding settles to even.
  const double b = std::ldexp(1.0, -53) + std::ldexp(1.0, -105);
  EXPECT_EQ(a + b, 1.0 + std::ldexp(1.0, -52));
  EXPECT_EQ(AddExtended(a, b), 1.0);
}

TEST(ExtendedFloat, ConversionsAndTruncation) {
  const struct {
    double value;
    // Trunc cuts toward zero and clamps values outside the int64_t range to its nearest end.
    int64_t trunc;
  } cases[] = {{0.0, 0}, {2.75, 2}, {-2.75, -2}, {1e30, INT64_MAX}, {-1e30, INT64_MIN}, {0.5, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Extended::FromDouble(c.value).ToDouble(), c.value);
    EXPECT_EQ(Extended::FromDouble(c.value).Trunc(), c.trunc) << c.value;
  }
  EXPECT_EQ(Extended::FromInt(-7).ToDouble(), -7.0);
  // The magnitude 2^63 has no positive int64_t, so negating the input as signed would overflow.
  EXPECT_EQ(Extended::FromInt(INT64_MIN).ToDouble(), -9223372036854775808.0);
  EXPECT_EQ((Extended::FromInt(7) / Extended::FromInt(2)).Trunc(), 3);
  EXPECT_EQ((Extended::FromInt(-7) / Extended::FromInt(2)).Trunc(), -3);
}

#if LDBL_MANT_DIG == 64
// On x86 with the x87 format, long double arithmetic is the reference: every
// sum, product and quotient must round exactly as the FPU does.
class AgainstX87 : public ::testing::Test {
 protected:
  // Exponents from -70 to 70 let operands differ by more than 64 bits, so the smaller one may
  // affect only the rounding or vanish.
  double RandomDouble() {
    const double mantissa = std::uniform_real_distribution<double>(-1.0, 1.0)(rng_);
    const int exponent = std::uniform_int_distribution<int>(-70, 70)(rng_);
    return std::ldexp(mantissa, exponent);
  }
  double NearbyDouble(double x) {
    // Close exponents exercise cancellation and the rounding boundary.
    const int64_t ulps = std::uniform_int_distribution<int64_t>(-(1 << 20), 1 << 20)(rng_);
    // nextafter moves at most one double step, so ulps decides only the direction and, when even,
    // a flipped sign that makes the sum with x cancel almost entirely.
    return std::nextafter(x, x + static_cast<double>(ulps)) * (ulps % 2 == 0 ? -1.0 : 1.0);
  }
  std::mt19937_64 rng_{20261216};
};

TEST_F(AgainstX87, SumsOfDoublesStoredAsDouble) {
  for (int i = 0; i < 200000; ++i) {
    const double a = RandomDouble();
    const double b = i % 3 == 0 ? NearbyDouble(a) : RandomDouble();
    const auto expected =
        static_cast<double>(static_cast<long double>(a) + static_cast<long double>(b));
    ASSERT_EQ(AddExtended(a, b), expected) << a << " + " << b;
  }
}

TEST_F(AgainstX87, GravityAddedToRandomSpeeds) {
  for (int i = 0; i < 100000; ++i) {
    const double v = RandomDouble();
    // The L suffix matters: a plain 0.32 would already be rounded to double and differ from
    // Gravity in its low bits.
    const auto expected = static_cast<double>(static_cast<long double>(v) + 0.32L);
    ASSERT_EQ((Extended::FromDouble(v) + player::Gravity).ToDouble(), expected) << v;
  }
}

TEST_F(AgainstX87, AnimationStepProductsAndQuotients) {
  for (int i = 0; i < 100000; ++i) {
    const double pos = RandomDouble();
    const double speed = RandomDouble();
    const int count = std::uniform_int_distribution<int>(-1000, 1000)(rng_);
    // The product stays extended until pos is added; storing it as a double first would add a
    // rounding.
    const long double product = static_cast<long double>(count) * static_cast<long double>(speed);
    const auto expected = static_cast<double>(static_cast<long double>(pos) + product);
    ASSERT_EQ((Extended::FromDouble(pos) + Extended::FromInt(count) * Extended::FromDouble(speed))
                  .ToDouble(),
              expected);
    // Starts at 1 to keep zero out of the divisor.
    const int frames = std::uniform_int_distribution<int>(1, 64)(rng_);
    const long double quotient = static_cast<long double>(pos) / frames;
    const Extended modelled = Extended::FromDouble(pos) / Extended::FromInt(frames);
    ASSERT_EQ(modelled.ToDouble(), static_cast<double>(quotient)) << pos << " / " << frames;
  }
}
#endif

}  // namespace
}  // namespace stickpuff::engine
