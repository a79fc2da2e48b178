/*
 * Writes and reads the frame around a run; ReadFramedRun tests the length against the limit before
 * it sizes the buffer.
 */
#include "board/worker_protocol.h"

#include <stdexcept>

namespace stickpuff::board {

std::string RunFrameHeader(size_t length) {
  return std::to_string(length) + "\n";
}

bool ReadFramedRun(std::FILE* in, size_t max_length, std::string& run) {
  size_t length = 0;
  int digits = 0;
  for (;;) {
    const int c = std::fgetc(in);
    // End of input before any digit is the clean end between runs; after a digit it cuts a frame
    // short.
    if (c == EOF) {
      if (digits == 0) return false;
      throw std::runtime_error("the input ends inside a run's length");
    }
    if (c == '\n' && digits > 0) break;
    // Nineteen digits fit in 64 bits, so the sum cannot overflow before the limit is tested.
    if (c < '0' || c > '9' || digits >= 19) throw std::runtime_error("a run's length is malformed");
    length = length * 10 + static_cast<size_t>(c - '0');
    ++digits;
  }
  if (length > max_length) {
    throw std::runtime_error("a run of " + std::to_string(length) + " bytes is over the limit");
  }
  run.resize(length);
  if (length > 0 && std::fread(run.data(), 1, length, in) != length) {
    throw std::runtime_error("the input ends inside a run");
  }
  return true;
}

}  // namespace stickpuff::board
