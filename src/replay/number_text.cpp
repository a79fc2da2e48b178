#include "replay/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "replay/big_unsigned.h"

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

// A finite, positive double as mantissa × 2^Exponent, with the mantissa whole.
struct TBinary {
  uint64_t Mantissa = 0;
  int Exponent = 0;
  bool LopsidedBelow = false;  // a power of two: the next double down is half as far
};

TBinary Decompose(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074, false};  // subnormal
  return {fraction | (uint64_t{1} << 52), biased - 1075, fraction == 0 && biased > 1};
}

// The digits as a whole number and the power of ten of the last one.
uint64_t WholeDigits(const TDecimal& decimal) {
  uint64_t whole = 0;
  for (const char digit : decimal.Digits) whole = whole * 10 + static_cast<uint64_t>(digit - '0');
  return whole;
}

int LastDigitExponent(const TDecimal& decimal) {
  return decimal.Exponent - static_cast<int>(decimal.Digits.size()) + 1;
}

// Whether reading the decimal text back gives `value`: whether it lies within
// the halfway points to the neighbouring doubles, a point itself counting when
// the mantissa is even (round half to even). Decided exactly, not by strtod:
// some C libraries' strtod (mingw-w64's) misround just below powers of two.
bool ReadsBackAs(const TDecimal& decimal, double value) {
  const TBinary binary = Decompose(value);
  const uint64_t digits = WholeDigits(decimal);
  const int power = LastDigitExponent(decimal);
  const bool ties_read_back = binary.Mantissa % 2 == 0;
  const int below =
      binary.LopsidedBelow
          ? CompareDecimalWithBinary(digits, power, 4 * binary.Mantissa - 1, binary.Exponent - 2)
          : CompareDecimalWithBinary(digits, power, 2 * binary.Mantissa - 1, binary.Exponent - 1);
  if (below < 0 || (below == 0 && !ties_read_back)) return false;
  const int above =
      CompareDecimalWithBinary(digits, power, 2 * binary.Mantissa + 1, binary.Exponent - 1);
  return above < 0 || (above == 0 && ties_read_back);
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

// Whether `a` lies strictly nearer to `value` than `b`, two texts of the same
// length (so of the same last-digit power): which side of their midpoint the
// value lies on, decided exactly.
bool Nearer(const TDecimal& a, const TDecimal& b, double value) {
  const uint64_t digits_a = WholeDigits(a);
  const uint64_t digits_b = WholeDigits(b);
  if (digits_a == digits_b) return false;
  const TBinary binary = Decompose(value);
  // midpoint × 2 = (a + b) × 10^power against value × 2
  const int side = CompareDecimalWithBinary(digits_a + digits_b, LastDigitExponent(a),
                                            binary.Mantissa, binary.Exponent + 1);
  return digits_a < digits_b ? side > 0 : side < 0;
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
      if (best == nullptr || Nearer(neighbours[i], *best, value)) {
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
