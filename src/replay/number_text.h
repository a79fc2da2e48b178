#pragma once
// The one way numbers are written where output must match byte for byte on
// every platform (the trace, recordings): it leans only on printf's correctly
// rounded "%.*e" (and "%.0f" for whole numbers), which every C library we
// build on gets exact, never on a platform's own shortest-number routine (some
// lack one) nor on strtod (mingw-w64's misrounds); whether a text reads back
// to the value is decided by exact arithmetic of our own.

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
