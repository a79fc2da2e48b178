// The trace's number writer must give, on every platform, exactly what the
// C++ library's shortest-number routine gives where it exists; here it does,
// so it serves as the reference.

#include "replay/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace stickpuff::replay {
namespace {

std::string Reference(double value, bool fixed) {
  char buffer[400];
  const auto result =
      fixed ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
            : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Shortest(double value) {
  std::string text;
  AppendShortest(text, value);
  return text;
}

std::string ShortestFixed(double value) {
  std::string text;
  AppendShortestFixed(text, value);
  return text;
}

double FromBits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Just below 2^k, the shortest text of the double and the power itself lie
// close together; mingw-w64's strtod reads that text as the power.
double BelowPowerOfTwo(int k) {
  return std::nextafter(std::ldexp(1.0, k), 0.0);
}

TEST(NumberText, HardCasesMatchTheLibrary) {
  const double kMax = std::numeric_limits<double>::max();
  const double kMinNormal = std::numeric_limits<double>::min();
  const double kMinSubnormal = std::numeric_limits<double>::denorm_min();
  const double values[] = {
      // Zeros, signs, and what has no digits.
      0.0, -0.0, 1.0, -1.0, std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      // Decimals that no double holds exactly, as the game's positions are.
      0.1, 0.1 + 0.2, -(0.1 + 0.2), 272.25, -8.68, 100.32, 9.5, 0.5,
      // Where the shorter form changes between fixed and exponent.
      1e-7, 1e-5, 1e-4, 123456.0, 1e15, 1e16, 1e17, 1e21, 1e22, -1e22, 1e23,
      123456789012345680000.0, 9007199254740993.0,
      // The ends of the range: subnormals, the smallest normal, the largest.
      kMinSubnormal, -kMinSubnormal, 2 * kMinSubnormal, 1e-310, std::nextafter(kMinNormal, 0.0),
      kMinNormal, std::nextafter(kMinNormal, 1.0), kMax, -kMax, std::nextafter(kMax, 0.0),
      // Powers of two, where the interval that reads back is lopsided.
      std::ldexp(1.0, -1074 + 52), std::ldexp(1.0, 100), std::ldexp(1.0, 1000),
      std::ldexp(1.0, -20), std::ldexp(1.0, 54), std::ldexp(1.0, -44), std::nextafter(8.0, 9.0),
      // Just below powers of two: each of these mingw-w64's strtod misreads.
      BelowPowerOfTwo(-505), BelowPowerOfTwo(652), BelowPowerOfTwo(671), BelowPowerOfTwo(734),
      BelowPowerOfTwo(867), BelowPowerOfTwo(893), BelowPowerOfTwo(894), BelowPowerOfTwo(-1021),
      BelowPowerOfTwo(64)};
  for (double value : values) {
    EXPECT_EQ(Shortest(value), Reference(value, false)) << "bits of " << Reference(value, false);
    if (std::isfinite(value) && value == std::trunc(value)) {
      EXPECT_EQ(ShortestFixed(value), Reference(value, true)) << Reference(value, false);
    }
  }
}

TEST(NumberText, RandomDoublesMatchTheLibrary) {
  std::mt19937_64 random(20261217);
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  std::uniform_int_distribution<int> digits(0, 99999);
  for (int i = 0; i < 20000; ++i) {
    // Raw bit patterns cover every exponent; short decimals and powers of two
    // are the values the game's positions and speeds are made of.
    const double candidates[] = {
        FromBits(random()),
        digits(random) / 100.0 - 500.0,
        std::ldexp(1.0, exponent(random)),
        std::nextafter(std::ldexp(1.0, exponent(random)), 0.0),
    };
    for (double value : candidates) {
      if (std::isnan(value)) continue;
      ASSERT_EQ(Shortest(value), Reference(value, false)) << "case " << i;
    }
  }
}

TEST(NumberText, WholeNumbersInFixedMatchTheLibrary) {
  std::mt19937_64 random(6);
  std::vector<double> values = {
      0.0, -0.0, 1.0, 64e6, 1e22, 1e23, 9007199254740993.0, std::numeric_limits<double>::max(),
      -3.0};
  for (int i = 0; i < 20000; ++i) {
    double value = FromBits(random() & 0x7fffffffffffffffULL);
    if (std::isnan(value) || std::isinf(value)) continue;
    values.push_back(std::trunc(value));
  }
  for (double value : values) {
    ASSERT_EQ(ShortestFixed(value), Reference(value, true)) << Reference(value, false);
  }
}

}  // namespace
}  // namespace stickpuff::replay
