#pragma once
// stickpuff-board's command line.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace stickpuff::board {

enum class TBoardMode {
  Serve,         // the server
  AddLevel,      // --add-level FILE: rank runs on one more level, then exit
  VerifyWorker,  // --verify-worker: check runs from standard input (started by the server)
  Help,
  Version,
};

struct TBoardOptions {
  TBoardMode Mode = TBoardMode::Serve;
  std::string Listen = "127.0.0.1:8080";
  std::optional<std::string> DataDir;
  std::optional<std::string> Database;  // postgresql://...
  std::optional<std::string> WebDir;
  std::vector<std::string> AllowOrigins;  // --allow-origin, each time it is given
  std::optional<std::string> AddLevelFile;
  int Workers = 0;  // 0: one per processor
  size_t Queue = 32;
  size_t MaxBody = 1024 * 1024;
  uint64_t MaxTicks = 20 * 60 * 1000 / 16;  // twenty minutes of play
  double Rate = 10;                         // requests a second per address to /api/
  unsigned Connections = 256;
  unsigned PerAddress = 16;
  unsigned IdleSeconds = 10;
  unsigned BodySeconds = 30;
  std::chrono::milliseconds CheckDeadline{10000};
  int DatabaseConnections = 8;
};

class EBoardUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Throws EBoardUsage.
TBoardOptions ParseBoardOptions(const std::vector<std::string>& args);

extern const char* const BoardHelpText;

// The SQLite file under the data folder.
std::string SqliteFileIn(const std::string& data_dir);
// Where levels added with --add-level are kept under the data folder.
std::string AddedLevelsIn(const std::string& data_dir);

}  // namespace stickpuff::board
