#pragma once
// The input script, which the replay tool plays and the game records and plays
// (--record, --play): one entry a line, "<frames> <inputs>", where <inputs> is
// "-" or letters from L, R, J, F, or "restart" alone, which starts the level
// again before the next frame; "#" starts a comment and blank lines are
// skipped. The whole script is read before any frame runs, so a bad line stops
// the replay before it starts.
//
// A recording's first comments say what made it and on which level:
//   # stickpuff 1.0.0 recording: ...
//   # level sha256:<64 hex digits of the level's fingerprint> <level name>
// and, after the ticks of the try that first reached the level's finish, a
// recording says so, so that a check can hold the run to it:
//   # finish <the finishing try's count of ticks>

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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
  uint64_t Frames = 0;  // 0 for a restart
  TInputs Inputs;
  bool Restart = false;
};

// Which level a recording names.
struct TLevelTag {
  std::string Digest;  // world::LevelDigest's 64 hex digits
  std::string Name;
};

// What a script's comments say about it.
struct TScriptHeader {
  bool IsRecording = false;  // it carries the game's recording comment
  std::optional<TLevelTag> Level;
  // The finishing try's count of ticks its first finish line states.
  std::optional<uint64_t> StatedFinish;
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

// Every entry of the script, in order, and when `header` is given what its
// comments say. Throws EScriptError at the first bad line.
std::vector<TScriptEntry> ReadScript(std::istream& in, TScriptHeader* header = nullptr);

// The text of the comment that says where a recording finished (without "# ").
std::string FinishLineText(uint64_t finish_tick);

// The text of the comment that names a recording's level (without "# ").
std::string LevelTagText(const TLevelTag& tag);

// The sum of the entries' frames; throws std::overflow_error beyond 2^64 - 1.
uint64_t TotalFrames(const std::vector<TScriptEntry>& script);

// The <inputs> field: "-" when nothing is held, else the held letters in the
// order L, R, J, F.
std::string InputsText(const TInputs& inputs);

// Writes a script as it happens, one frame at a time. Frames in a row with the
// same inputs make one run, "<frames> <inputs>"; a run is written and flushed
// as soon as it ends, so a writer that is never finished (the process killed)
// loses only the run under way.
class TScriptWriter {
 public:
  // `out` must outlive the writer; `name` names it in error messages.
  TScriptWriter(std::ostream& out, std::string name) : out_(out), name_(std::move(name)) {}

  // Writes "# <text>" as a line of its own and flushes. Call before the first
  // frame, or right after Finish.
  void Comment(std::string_view text);
  // One more frame in which `inputs` were held.
  void Add(const TInputs& inputs);
  // The level started again after the frames added so far: the run under way
  // is written, then a "restart" line.
  void Restart();
  // Writes and flushes the run under way: the script is then complete. Later
  // frames start a new run.
  void Finish();
  // The line Finish would write now ("" when no run is under way), for a copy
  // of the script that is complete up to this frame without ending the run.
  std::string RunUnderWay() const;

  uint64_t FramesAdded() const { return frames_added_; }

 private:
  void WriteAndFlush(const std::string& text);

  std::ostream& out_;
  std::string name_;
  TInputs run_inputs_;
  uint64_t run_frames_ = 0;
  uint64_t frames_added_ = 0;
};

}  // namespace stickpuff::replay
