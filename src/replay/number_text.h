#pragma once
// The one way numbers are written where output must match byte for byte on
// every platform (the trace, recordings). The digits come from Google's
// double-conversion, which works from a double's bits alone: no platform's
// own shortest-number routine (some lack one), printf or strtod (mingw-w64's
// misrounds) is involved.

#include <string>

namespace stickpuff::replay {

// Appends the shortest decimal text that reads back to exactly `value`. Of
// the fixed and exponent forms the shorter is used, fixed on a tie, as
// std::to_chars(first, last, value) writes it: "272.25", "1e-07", "-0".
void AppendShortest(std::string& out, double value);

// Appends a whole `value` in fixed notation, every digit exact: 1e22 is
// "10000000000000000000000", as std::to_chars(first, last, value,
// std::chars_format::fixed) writes it.
void AppendShortestFixed(std::string& out, double value);

}  // namespace stickpuff::replay
