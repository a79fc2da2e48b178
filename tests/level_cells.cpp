// stickpuff-level-cells [--trace RECORDING] LEVEL...: prints the level the game
// and the replay tool would play for --level LEVEL, whole, for each LEVEL in
// turn, so that the tests can hold it against what a map holds and tell which
// cell or start differs when it does not:
//   level <LEVEL as given>
//   digest <LevelDigest's 64 hex digits>
//   start <StartX> <StartY>
//   finish <Left> <Top> <Right> <Bottom>, or finish none
// then the 101 rows of the tile map, top first, each its 101 tile numbers
// from the left, separated by spaces. A level the game refuses has the one
// line `refused <the game's message>` after its level line instead.
//
// With --trace, each level that loads is followed by what
//   stickpuff-replay --trace --level LEVEL < RECORDING
// prints, from the replay tool's own code run in this process:
//   trace <its exit status> <count of lines>, then those lines,
// and for a status other than 0 one line `error <what it said>`. The tests
// check many forms of a map at once: one process for them all rather than two
// for each, a saving that counts most under the sanitizers, where every
// process start is slow.
//
// Exit status 0 when everything was written, 1 when the output could not be,
// 2 for a bad command line or an unreadable RECORDING.

#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/level_choice.h"
#include "platform/file_gate.h"
#include "platform/level_folders.h"
#include "replay_cli.h"
#include "world/level.h"
#include "world/level_digest.h"

namespace {

using namespace stickpuff;

std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

std::string CellsText(const world::TLevel& level) {
  std::string text = "digest " + world::LevelDigest(level) + "\nstart " +
                     std::to_string(level.StartX) + " " + std::to_string(level.StartY) + "\n";
  if (level.Finish) {
    text += "finish " + std::to_string(level.Finish->Left) + " " +
            std::to_string(level.Finish->Top) + " " + std::to_string(level.Finish->Right) + " " +
            std::to_string(level.Finish->Bottom) + "\n";
  } else {
    text += "finish none\n";
  }
  for (size_t row = 0; row < world::MapSize; ++row) {
    for (size_t column = 0; column < world::MapSize; ++column) {
      if (column != 0) text += ' ';
      text += std::to_string(level.Cells[column][row]);
    }
    text += '\n';
  }
  return text;
}

std::string TraceText(const std::string& level, const std::string& recording) {
  replay::TReplayOptions options;
  options.Level = level;
  options.Trace = true;
  std::istringstream in(recording);
  std::ostringstream out;
  std::ostringstream err;
  const int status = replay::RunReplay(options, in, out, err);
  const std::string trace = out.str();
  size_t lines = 0;
  for (char c : trace) lines += c == '\n' ? 1 : 0;
  std::string text = "trace " + std::to_string(status) + " " + std::to_string(lines) + "\n" + trace;
  if (!trace.empty() && trace.back() != '\n') text += '\n';
  if (status != replay::ExitOk) text += "error " + OneLine(err.str()) + "\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<std::string> recording;
  if (args.size() >= 2 && args[0] == "--trace") {
    std::ifstream file(args[1], std::ios::binary);
    std::ostringstream read;
    read << file.rdbuf();
    if (!file) {
      std::fprintf(stderr, "stickpuff-level-cells: cannot read %s\n", args[1].c_str());
      return 2;
    }
    recording = read.str();
    args.erase(args.begin(), args.begin() + 2);
  }
  const std::vector<std::string>& levels = args;
  if (levels.empty() || levels[0] == "--trace") {
    std::fprintf(stderr, "usage: stickpuff-level-cells [--trace RECORDING] LEVEL...\n");
    return 2;
  }
  for (const std::string& name : levels) {
    std::string text = "level " + name + "\n";
    try {
      text += CellsText(
          app::LoadLevel(name, platform::ShippedLevelFolders(), platform::SystemFileGate()));
      if (recording) text += TraceText(name, *recording);
    } catch (const std::exception& error) {
      text += "refused " + OneLine(error.what()) + "\n";
    }
    std::fputs(text.c_str(), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
