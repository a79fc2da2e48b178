#include <iostream>
#include <string>
#include <vector>

#include "platform/standard_streams.h"
#include "replay_cli.h"

int main(int argc, char** argv) {
  // The trace is compared byte for byte with other platforms' runs.
  stickpuff::platform::UseBinaryStandardStreams();
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return stickpuff::replay::ReplayMain(args, std::cin, std::cout, std::cerr);
}
