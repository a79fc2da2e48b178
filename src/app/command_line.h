#pragma once
// The game's command line. Read before anything opens, so that --help,
// --version and a bad option never touch the display or the sound device.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace stickpuff::app {

// Exit statuses of the game.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;    // no display, or a file could not be completed
inline constexpr int ExitBadUsage = 2;  // a bad command line or an unusable file; no window opened

inline constexpr int32_t MinScale = 1;
inline constexpr int32_t MaxScale = 8;

struct TGameOptions {
  bool Help = false;
  bool Version = false;
  // 0: no --scale, the drawing surface follows the window's client area as
  // the window is resized. 1 to 8: the window opens that many times the
  // client size and the surface keeps the stored size.
  int32_t Scale = 0;
  bool Fullscreen = false;
  bool Mute = false;
  bool ListLevels = false;
  bool ListKeys = false;
  // Another settings file than the one in the platform's own place.
  std::optional<std::string> Settings;
  // Writes the default settings over the file before the game starts.
  bool ResetSettings = false;
  // Clears the personal bests (after asking, or at once with Yes) and exits.
  bool ResetBests = false;
  bool Yes = false;
  std::optional<std::string> Level;  // a map file, or a shipped level's name
  std::optional<std::string> Record;
  std::optional<std::string> Play;
  std::optional<std::string> Trace;
  // A run of the level to race, in place of the level's best.
  std::optional<std::string> Ghost;
};

// A command line that cannot be followed; what() says why in one line.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name: long options, their value as
// the next argument or after '='. Throws EUsageError.
TGameOptions ParseGameOptions(const std::vector<std::string>& args);

// The one-line synopsis printed with a usage error, ending in a newline.
extern const char* const UsageLine;
// The whole of --help: every option and every key.
extern const char* const HelpText;

}  // namespace stickpuff::app
