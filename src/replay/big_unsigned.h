#pragma once
// Whole numbers of any size, with just what exact comparisons of decimal and
// binary fractions need: the number writer decides with them whether a
// decimal text reads back to a double, where a C library's strtod may not.

#include <cstdint>
#include <vector>

namespace stickpuff::replay {

class TBigUnsigned {
 public:
  explicit TBigUnsigned(uint64_t value);

  // Multiplies by 5^count (count >= 0).
  TBigUnsigned& MultiplyByPowerOfFive(int count);
  // Multiplies by 2^count (count >= 0).
  TBigUnsigned& ShiftLeft(int count);

  // -1, 0 or 1 as a is less than, equal to or greater than b.
  friend int Compare(const TBigUnsigned& a, const TBigUnsigned& b);

 private:
  void MultiplyBy(uint32_t factor);

  std::vector<uint32_t> words_;  // least significant first; no leading zero words
};

// Compares digits × 10^decimal_exponent with binary × 2^binary_exponent
// exactly: -1, 0 or 1 as the first is less than, equal to or greater than the
// second.
int CompareDecimalWithBinary(uint64_t digits, int decimal_exponent, uint64_t binary,
                             int binary_exponent);

}  // namespace stickpuff::replay
