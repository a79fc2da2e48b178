/*
 * Turns script text into entries and played frames back into script text. ReadScript takes each
 * line twice: ReadComment gathers what its comment says into the header, then ParseScriptLine cuts
 * the comment off and splits the rest into fields. TScriptWriter goes the other way, counting
 * equal frames into a run and writing it when the inputs change, at a restart or at Finish. Both
 * directions share the keyword constants below, so a changed keyword no longer matches scripts
 * already written.
 */
#include "replay/replay_script.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

namespace stickpuff::replay {
namespace {

// '\r' counts as blank, so a line ending in CR LF reads like one ending in LF.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits off the next run of non-blank characters; empty at the end of the line.
std::string_view NextField(std::string_view& rest) {
  size_t start = 0;
  while (start < rest.size() && IsBlank(rest[start])) ++start;
  size_t end = start;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view field = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return field;
}

constexpr std::string_view kRestart = "restart";
constexpr std::string_view kLevelTag = "level sha256:";
constexpr std::string_view kFinish = "finish ";

// True for empty text as well; the caller checks the length itself.
bool IsLowerHex(std::string_view text) {
  return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string_view TrimmedComment(std::string_view line) {
  // Without a '#', find gives npos, and npos + 1 wraps to 0, so nothing is cut and the whole line
  // is trimmed.
  line.remove_prefix(line.find('#') + 1);
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

// Reads what a comment line says about the script into `header`.
void ReadComment(std::string_view line, uint64_t line_number, TScriptHeader& header) {
  const size_t hash = line.find('#');
  if (hash == std::string_view::npos) return;
  const std::string_view text = TrimmedComment(line.substr(hash));
  if (text.rfind("stickpuff ", 0) == 0 && text.find(" recording") != std::string_view::npos) {
    header.IsRecording = true;
  }
  if (text.rfind(kFinish, 0) == 0) {
    const std::string_view ticks = text.substr(kFinish.size());
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(ticks.data(), ticks.data() + ticks.size(), value);
    // The number must fill the rest of the comment: from_chars skips no blanks and stops at the
    // first non-digit, so "finish 12x" and "finish  12" with two spaces are both refused.
    if (ticks.empty() || error != std::errc() || end != ticks.data() + ticks.size() || value == 0) {
      throw EScriptError(line_number, "the finish line is not '# finish <ticks>'");
    }
    if (!header.StatedFinish) header.StatedFinish = value;  // the first finish is the run's
    return;
  }
  if (text.rfind(kLevelTag, 0) != 0) return;
  std::string_view rest = text.substr(kLevelTag.size());
  const size_t space = rest.find(' ');
  const std::string_view digest = rest.substr(0, space);
  // With no space, substr(0, npos) takes everything, so 64 digits with no name pass the first two
  // tests and fail the last.
  if (digest.size() != 64 || !IsLowerHex(digest) || space == std::string_view::npos) {
    throw EScriptError(line_number,
                       "the level line is not '# level sha256:<64 hex digits> <level name>'");
  }
  if (header.Level) throw EScriptError(line_number, "a second level line");
  rest.remove_prefix(space + 1);
  header.Level = TLevelTag{std::string(digest), std::string(rest)};
}

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

uint64_t ParseFrames(std::string_view field, uint64_t line_number) {
  // Checked before converting so that the message fits: twenty nines followed by "x" is reported
  // as not a number, where from_chars alone would call it out of range.
  for (char c : field) {
    if (c < '0' || c > '9') {
      throw EScriptError(line_number,
                         "frame count " + Quoted(field) + " is not a positive whole number");
    }
  }
  uint64_t frames = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), frames);
  // 18446744073709551615 is the largest count accepted; one more ends here.
  if (error == std::errc::result_out_of_range) {
    throw EScriptError(line_number, "frame count " + Quoted(field) + " is too large");
  }
  if (error != std::errc() || end != field.data() + field.size()) {
    throw EScriptError(line_number,
                       "frame count " + Quoted(field) + " is not a positive whole number");
  }
  if (frames == 0) throw EScriptError(line_number, "frame count must be at least 1, not 0");
  return frames;
}

TInputs ParseInputs(std::string_view field, uint64_t line_number) {
  TInputs inputs;
  // '-' means no inputs only when it is the whole field; in "L-" it is refused as an unknown
  // letter. Order and repeats don't matter, so "JLL" holds the same as "LJ".
  if (field == "-") return inputs;
  for (char c : field) {
    switch (c) {
      case 'L':
        inputs.Left = true;
        break;
      case 'R':
        inputs.Right = true;
        break;
      case 'J':
        inputs.Jump = true;
        break;
      case 'F':
        inputs.Fart = true;
        break;
      default:
        throw EScriptError(line_number, "input " + Quoted(std::string_view(&c, 1)) + " in " +
                                            Quoted(field) +
                                            " is not one of L, R, J, F (or '-' for none)");
    }
  }
  return inputs;
}

}  // namespace

// Checks the number of fields before their contents, so "abc" alone is reported as missing its
// inputs, not as a bad count. "12 LJ # hop" gives 12 frames with Left and Jump held.
bool ParseScriptLine(std::string_view line, uint64_t line_number, TScriptEntry& entry) {
  const size_t comment = line.find('#');
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  std::string_view rest = line;
  const std::string_view frames = NextField(rest);
  if (frames.empty()) return false;
  if (frames == kRestart) {
    const std::string_view extra = NextField(rest);
    if (!extra.empty()) {
      throw EScriptError(line_number, "unexpected " + Quoted(extra) + " after 'restart'");
    }
    entry = TScriptEntry{};
    entry.Restart = true;
    return true;
  }
  const std::string_view inputs = NextField(rest);
  if (inputs.empty()) {
    throw EScriptError(line_number, "missing inputs after the frame count (use '-' for none)");
  }
  const std::string_view extra = NextField(rest);
  if (!extra.empty()) {
    throw EScriptError(line_number, "unexpected " + Quoted(extra) + " after the inputs");
  }
  // Restart is not set on this path and keeps the value passed in; ReadScript hands over a new
  // entry for each line.
  entry.Frames = ParseFrames(frames, line_number);
  entry.Inputs = ParseInputs(inputs, line_number);
  return true;
}

std::vector<TScriptEntry> ReadScript(std::istream& in, TScriptHeader* header) {
  std::vector<TScriptEntry> script;
  std::string line;
  uint64_t line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    // Without a header the comments are not looked at, so a malformed level or finish line is
    // refused only when a header is asked for.
    if (header != nullptr) ReadComment(line, line_number, *header);
    TScriptEntry entry;
    if (ParseScriptLine(line, line_number, entry)) script.push_back(entry);
  }
  // getline stops the loop at the end of the input and on a read error alike; only bad() tells a
  // script cut short by an error from a complete one.
  if (in.bad()) throw std::runtime_error("cannot read the script");
  return script;
}

uint64_t TotalFrames(const std::vector<TScriptEntry>& script) {
  uint64_t total = 0;
  for (const TScriptEntry& entry : script) {
    // Compares with the room left, since adding first would wrap round and hide the overflow.
    // Restarts add 0.
    if (entry.Frames > std::numeric_limits<uint64_t>::max() - total) {
      throw std::overflow_error("the script runs more than 2^64 - 1 frames");
    }
    total += entry.Frames;
  }
  return total;
}

std::string InputsText(const TInputs& inputs) {
  std::string text;
  if (inputs.Left) text += 'L';
  if (inputs.Right) text += 'R';
  if (inputs.Jump) text += 'J';
  if (inputs.Fart) text += 'F';
  // An empty field would read back as missing inputs, so nothing held needs its '-'.
  return text.empty() ? "-" : text;
}

std::string FinishLineText(uint64_t finish_tick) {
  return std::string(kFinish) + std::to_string(finish_tick);
}

std::string LevelTagText(const TLevelTag& tag) {
  std::string name;
  // The name ends the line, so it may hold spaces but no line break.
  for (char c : tag.Name) name += (c == '\n' || c == '\r') ? '?' : c;
  return std::string(kLevelTag) + tag.Digest + " " + name;
}

void TScriptWriter::Restart() {
  // The frames so far belong before the restart, so their run has to be written first.
  Finish();
  WriteAndFlush(std::string(kRestart) + "\n");
}

// Does not end the run under way: called in the middle of one, it would put the comment ahead of
// frames already played.
void TScriptWriter::Comment(std::string_view text) {
  WriteAndFlush("# " + std::string(text) + "\n");
}

void TScriptWriter::Add(const TInputs& inputs) {
  // After L, L, R the third call writes "2 L" and starts a run of one R. With no run under way,
  // run_inputs_ is left over from the last run and is not compared.
  if (run_frames_ > 0 && !(inputs == run_inputs_)) Finish();
  run_inputs_ = inputs;
  ++run_frames_;
  ++frames_added_;
}

void TScriptWriter::Finish() {
  if (run_frames_ == 0) return;
  const std::string line = RunUnderWay();
  // Cleared after the line is made, as RunUnderWay gives "" at 0, but before the write, so a write
  // that throws does not leave the run to be written a second time.
  run_frames_ = 0;
  WriteAndFlush(line);
}

std::string TScriptWriter::RunUnderWay() const {
  if (run_frames_ == 0) return "";
  return std::to_string(run_frames_) + " " + InputsText(run_inputs_) + "\n";
}

void TScriptWriter::WriteAndFlush(const std::string& text) {
  // A stream need not set errno when it fails, so it is cleared first: an older error is then not
  // given as the reason, and 0 leaves the reason out.
  errno = 0;
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  out_.flush();
  if (!out_) {
    const int error = errno;
    throw std::runtime_error("cannot write " + name_ +
                             (error != 0 ? ": " + std::string(std::strerror(error)) : ""));
  }
}

}  // namespace stickpuff::replay
