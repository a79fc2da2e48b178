// stickpuff-level-cells LEVEL: prints the level the game and the replay tool
// would play for --level LEVEL, whole, so that the tests can hold it against
// what a map holds and tell which cell or start differs when it does not:
//   digest <LevelDigest's 64 hex digits>
//   start <StartX> <StartY>
//   finish <Left> <Top> <Right> <Bottom>, or finish none
// then the 101 rows of the tile map, top first, each its 101 tile numbers
// from the left, separated by spaces. Exit status 2 and one line for a level
// the game refuses.

#include <cstdio>
#include <exception>
#include <string>

#include "app/level_choice.h"
#include "platform/file_gate.h"
#include "platform/level_folders.h"
#include "world/level.h"
#include "world/level_digest.h"

int main(int argc, char** argv) {
  using namespace stickpuff;
  if (argc != 2) {
    std::fprintf(stderr, "usage: stickpuff-level-cells LEVEL\n");
    return 2;
  }
  world::TLevel level;
  try {
    level = app::LoadLevel(argv[1], platform::ShippedLevelFolders(), platform::SystemFileGate());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "stickpuff-level-cells: %s\n", error.what());
    return 2;
  }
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
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
