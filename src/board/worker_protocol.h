#pragma once
// How the board and a verification worker talk over the worker's standard
// input and output: a run goes as its length in decimal digits, a newline,
// then its bytes; the answer comes back as one line of JSON. Lengths are
// bounded on both sides so that neither can make the other read without end.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace stickpuff::board {

// The frame put before a run's bytes.
std::string RunFrameHeader(size_t length);

// Reads one framed run from `in` into `run`. Returns false at a clean end of
// input; throws std::runtime_error for a frame that is malformed or longer
// than `max_length`.
bool ReadFramedRun(std::FILE* in, size_t max_length, std::string& run);

// An answer is one line of at most this many bytes.
inline constexpr size_t MaxAnswerLine = 64 * 1024;

}  // namespace stickpuff::board
