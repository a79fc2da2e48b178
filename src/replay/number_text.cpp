#include "replay/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace stickpuff::replay {
namespace {

// The shortest significant digits of a finite, positive double, and the
// power of ten of the first: value ≈ d.ddd × 10^Exponent.
struct TDecimal {
  std::string Digits;
  int Exponent = 0;
};

// Reads "%.*e" output ("d.ddde±xx") into digits and exponent.
TDecimal ParseExponentForm(const char* text) {
  TDecimal decimal;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') decimal.Digits += *p;
  }
  decimal.Exponent = std::atoi(p + 1);
  return decimal;
}

std::string ExponentForm(const TDecimal& decimal) {
  std::string text;
  text += decimal.Digits.front();
  text += '.';
  text.append(decimal.Digits, 1, std::string::npos);
  text += 'e';
  text += std::to_string(decimal.Exponent);
  return text;
}

bool ReadsBackAs(const TDecimal& decimal, double value) {
  return std::strtod(ExponentForm(decimal).c_str(), nullptr) == value;
}

// Adds `step` (±1) to the last digit, carrying; returns false when the
// digit count would change (those neighbours are found at another length).
bool StepLastDigit(TDecimal& decimal, int step) {
  std::string& digits = decimal.Digits;
  for (size_t i = digits.size(); i-- > 0;) {
    const int digit = digits[i] - '0' + step;
    if (digit >= 0 && digit <= 9) {
      digits[i] = static_cast<char>('0' + digit);
      return digits.front() != '0';
    }
    digits[i] = step > 0 ? '0' : '9';
  }
  return false;
}

// |candidate − value| compared exactly enough: both differences are tiny
// multiples of one decimal unit, so long double (or double) subtraction of
// the read-back texts orders them as the exact values do whenever they differ
// by more than rounding; equal distances keep the correctly rounded digits.
long double Distance(const TDecimal& decimal, double value) {
  return std::fabs(std::strtold(ExponentForm(decimal).c_str(), nullptr) -
                   static_cast<long double>(value));
}

TDecimal ShortestDigits(double value) {
  char buffer[40];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
    const TDecimal nearest = ParseExponentForm(buffer);
    // The correctly rounded digits are the closest of this length; they can
    // miss only where the interval that reads back to `value` is lopsided (at
    // a power of two), and then a neighbour on the wide side may still hit.
    const TDecimal* best = nullptr;
    if (ReadsBackAs(nearest, value)) best = &nearest;
    TDecimal neighbours[2] = {nearest, nearest};
    const int steps[2] = {-1, +1};
    for (int i = 0; i < 2; ++i) {
      if (!StepLastDigit(neighbours[i], steps[i])) continue;
      if (!ReadsBackAs(neighbours[i], value)) continue;
      if (best == nullptr || Distance(neighbours[i], value) < Distance(*best, value)) {
        best = &neighbours[i];
      }
    }
    if (best != nullptr) {
      TDecimal found = *best;
      while (found.Digits.size() > 1 && found.Digits.back() == '0') found.Digits.pop_back();
      return found;
    }
  }
  std::snprintf(buffer, sizeof buffer, "%.16e", value);  // 17 digits always read back
  return ParseExponentForm(buffer);
}

// A whole number in fixed notation is written with all its exact digits
// (1e23 is 99999999999999991611392), as the C++ library does: "%.0f" is exact.
std::string FixedText(const TDecimal& decimal, double magnitude) {
  const std::string& digits = decimal.Digits;
  const int count = static_cast<int>(digits.size());
  const int exponent = decimal.Exponent;
  if (exponent >= count - 1) {
    char buffer[320];  // the widest double has 309 integer digits
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    return buffer;
  }
  if (exponent >= 0) {
    return digits.substr(0, static_cast<size_t>(exponent + 1)) + '.' +
           digits.substr(static_cast<size_t>(exponent + 1));
  }
  return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
}

std::string ScientificText(const TDecimal& decimal) {
  std::string text(1, decimal.Digits.front());
  if (decimal.Digits.size() > 1) {
    text += '.';
    text.append(decimal.Digits, 1, std::string::npos);
  }
  const int magnitude = std::abs(decimal.Exponent);
  text += decimal.Exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

// Writes the sign and the cases that have no digits to search; returns true
// when `value` was fully written.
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
  const TDecimal decimal = ShortestDigits(magnitude);
  const std::string fixed = FixedText(decimal, magnitude);
  const std::string scientific = ScientificText(decimal);
  out += fixed.size() <= scientific.size() ? fixed : scientific;
}

void AppendShortestFixed(std::string& out, double value) {
  if (AppendSpecial(out, value)) return;
  const double magnitude = std::fabs(value);
  out += FixedText(ShortestDigits(magnitude), magnitude);
}

}  // namespace stickpuff::replay
