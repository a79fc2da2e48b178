/*
 * Does exact arithmetic on numbers held as 32-bit words, least significant first.
 * CompareDecimalWithBinary scales both sides by powers of five and two until they are whole, then
 * compares them word by word. Zero is an empty vector, and Compare relies on the top word never
 * being zero.
 */
#include "replay/big_unsigned.h"

#include <algorithm>

namespace stickpuff::replay {

TBigUnsigned::TBigUnsigned(uint64_t value) {
  while (value != 0) {
    words_.push_back(static_cast<uint32_t>(value));
    value >>= 32;
  }
}

void TBigUnsigned::MultiplyBy(uint32_t factor) {
  uint64_t carry = 0;
  for (uint32_t& word : words_) {
    // Cannot overflow: the largest word times the largest factor plus the largest carry is still
    // below 2^64.
    const uint64_t product = uint64_t{word} * factor + carry;
    word = static_cast<uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) words_.push_back(static_cast<uint32_t>(carry));
}

TBigUnsigned& TBigUnsigned::MultiplyByPowerOfFive(int count) {
  constexpr uint32_t FiveToThe13 = 1220703125;  // the largest power of five in 32 bits
  // For a count of 30 this multiplies twice, leaving 5^4 = 625 for the rest.
  for (; count >= 13; count -= 13) MultiplyBy(FiveToThe13);
  uint32_t rest = 1;
  for (; count > 0; --count) rest *= 5;
  MultiplyBy(rest);
  return *this;
}

TBigUnsigned& TBigUnsigned::ShiftLeft(int count) {
  // Zero must stay empty: inserted zero words would make it look longer than a real number.
  if (words_.empty() || count == 0) return *this;
  const int bits = count % 32;
  // With no odd bits, the shift by 32 - bits would be by the full word width, which is undefined.
  if (bits != 0) {
    uint32_t carry = 0;
    for (uint32_t& word : words_) {
      const uint32_t next = word >> (32 - bits);
      word = (word << bits) | carry;
      carry = next;
    }
    if (carry != 0) words_.push_back(carry);
  }
  words_.insert(words_.begin(), static_cast<size_t>(count / 32), 0);
  return *this;
}

int Compare(const TBigUnsigned& a, const TBigUnsigned& b) {
  if (a.words_.size() != b.words_.size()) return a.words_.size() < b.words_.size() ? -1 : 1;
  for (size_t i = a.words_.size(); i-- > 0;) {
    if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
  }
  return 0;
}

int CompareDecimalWithBinary(uint64_t digits, int decimal_exponent, uint64_t binary,
                             int binary_exponent) {
  // 10^k = 5^k × 2^k: the fives go to whichever side keeps them whole, then
  // both sides are multiplied by the same power of two until neither is a fraction.
  TBigUnsigned decimal(digits);
  TBigUnsigned other(binary);
  if (decimal_exponent >= 0) {
    decimal.MultiplyByPowerOfFive(decimal_exponent);
  } else {
    other.MultiplyByPowerOfFive(-decimal_exponent);
  }
  // Subtracting the smaller exponent keeps both shifts from being negative. Comparing 5 × 10^-1
  // with 1 × 2^-1 gives 5 against 1 × 5, no shifts, and so 0.
  const int lowest = std::min(decimal_exponent, binary_exponent);
  decimal.ShiftLeft(decimal_exponent - lowest);
  other.ShiftLeft(binary_exponent - lowest);
  return Compare(decimal, other);
}

}  // namespace stickpuff::replay
