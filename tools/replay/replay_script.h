#pragma once
// The replay tool's input script: one entry a line, "<frames> <inputs>", where
// <inputs> is "-" or letters from L, R, J, F; "#" starts a comment and blank
// lines are skipped. The whole script is read before any frame runs, so a bad
// line stops the replay before it starts.

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace stickpuff::replay {

// The four game inputs a script can hold down.
struct TInputs {
  bool Left = false;
  bool Right = false;
  bool Jump = false;
  bool Fart = false;
  bool operator==(const TInputs&) const = default;
};

struct TScriptEntry {
  uint64_t Frames = 0;
  TInputs Inputs;
};

// A line that cannot be read. what() names the line and the fault.
class EScriptError : public std::runtime_error {
 public:
  EScriptError(uint64_t line, const std::string& problem)
      : std::runtime_error("line " + std::to_string(line) + ": " + problem), Line(line) {}
  uint64_t Line;
};

// One line, without its end-of-line. Returns false for a line that holds no
// entry (blank or comment only). Throws EScriptError (numbered `line_number`).
bool ParseScriptLine(std::string_view line, uint64_t line_number, TScriptEntry& entry);

// Every entry of the script, in order. Throws EScriptError at the first bad line.
std::vector<TScriptEntry> ReadScript(std::istream& in);

// The sum of the entries' frames; throws std::overflow_error beyond 2^64 - 1.
uint64_t TotalFrames(const std::vector<TScriptEntry>& script);

}  // namespace stickpuff::replay
