#include "replay/number_text.h"

#include <double-conversion/double-to-string.h>

#include <cmath>
#include <cstdlib>

namespace stickpuff::replay {
namespace {

using double_conversion::DoubleToStringConverter;

// The widest double has 309 integer digits; its exact digits and the end mark fit.
constexpr int kDigitsCapacity = 320;

// Significant digits of a finite, positive double and where the decimal point
// goes: value ≈ 0.Digits × 10^Point.
struct TDecimal {
  std::string Digits;
  int Point = 0;
};

// `mode` SHORTEST gives the fewest digits that read back to `magnitude` (the
// nearest such when there are several), FIXED with no fraction digits its
// exact whole part. The library works from the bits alone, never through a
// C library's strtod or printf, so every platform gets the same digits.
TDecimal Digits(double magnitude, DoubleToStringConverter::DtoaMode mode) {
  char buffer[kDigitsCapacity];
  bool negative = false;
  int length = 0;
  int point = 0;
  DoubleToStringConverter::DoubleToAscii(magnitude, mode, 0, buffer, kDigitsCapacity, &negative,
                                         &length, &point);
  return {std::string(buffer, static_cast<size_t>(length)), point};
}

// A whole number in fixed notation is written with all its exact digits
// (1e23 is 99999999999999991611392), as the C++ library does.
std::string FixedText(const TDecimal& shortest, double magnitude) {
  const std::string& digits = shortest.Digits;
  const int point = shortest.Point;
  if (point >= static_cast<int>(digits.size())) {
    const TDecimal exact = Digits(magnitude, DoubleToStringConverter::FIXED);
    // The library leaves out trailing zeros of the whole part.
    return exact.Digits + std::string(static_cast<size_t>(exact.Point) - exact.Digits.size(), '0');
  }
  if (point > 0) {
    return digits.substr(0, static_cast<size_t>(point)) + '.' +
           digits.substr(static_cast<size_t>(point));
  }
  return "0." + std::string(static_cast<size_t>(-point), '0') + digits;
}

std::string ScientificText(const TDecimal& shortest) {
  std::string text(1, shortest.Digits.front());
  if (shortest.Digits.size() > 1) {
    text += '.';
    text.append(shortest.Digits, 1, std::string::npos);
  }
  const int exponent = shortest.Point - 1;
  const int magnitude = std::abs(exponent);
  text += exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

// Writes the sign and the cases that have no digits; returns true when
// `value` was fully written.
bool AppendSpecial(std::string& out, double value) {
  if (std::signbit(value) && !std::isnan(value)) out += '-';
  if (std::isnan(value)) {
    out += std::signbit(value) ? "-nan" : "nan";
    return true;
  }
  if (std::isinf(value)) {
    out += "inf";
    return true;
  }
  if (value == 0) {
    out += '0';
    return true;
  }
  return false;
}

}  // namespace

void AppendShortest(std::string& out, double value) {
  if (AppendSpecial(out, value)) return;
  const double magnitude = std::fabs(value);
  const TDecimal shortest = Digits(magnitude, DoubleToStringConverter::SHORTEST);
  const std::string fixed = FixedText(shortest, magnitude);
  const std::string scientific = ScientificText(shortest);
  out += fixed.size() <= scientific.size() ? fixed : scientific;
}

void AppendShortestFixed(std::string& out, double value) {
  if (AppendSpecial(out, value)) return;
  const double magnitude = std::fabs(value);
  out += FixedText(Digits(magnitude, DoubleToStringConverter::SHORTEST), magnitude);
}

}  // namespace stickpuff::replay
