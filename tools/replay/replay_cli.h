#pragma once
// stickpuff-replay: plays an input script through the real game, headless,
// and shows what every frame did.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace stickpuff::replay {

// Exit statuses.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;    // a frame raised an error, or a PNG could not be written
inline constexpr int ExitBadInput = 2;  // a bad command line or script line; no frame was run
// --verify: a run that plays to its end without finishing, and one refused
// (not a run, an unknown level, edited, too long).
inline constexpr int ExitDoesNotFinish = 3;
inline constexpr int ExitRefused = 4;

struct TReplayOptions {
  bool Help = false;
  bool Version = false;
  bool Trace = false;
  bool Stats = false;
  bool ListLevels = false;
  std::optional<std::string> Level;             // a map file, or a shipped level's name
  std::optional<std::filesystem::path> Verify;  // the run to check
  std::optional<std::filesystem::path> Ghost;   // the run raced, drawn in the frames
  bool Json = false;
  std::optional<std::filesystem::path> PngDir;
  std::set<uint64_t> PngAt;
  uint64_t PngEvery = 0;  // 0: not every K-th frame
};

class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Throws EUsageError.
TReplayOptions ParseOptions(const std::vector<std::string>& args);

extern const char* const HelpText;

// Reads the whole script from `in`, then runs it: the trace goes to `out`,
// messages and statistics to `err`. Returns an exit status.
int RunReplay(const TReplayOptions& options, std::istream& in, std::ostream& out,
              std::ostream& err);

// The program: options, then RunReplay. Returns an exit status.
int ReplayMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

}  // namespace stickpuff::replay
