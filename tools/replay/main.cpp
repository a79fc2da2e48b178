#include <iostream>
#include <string>
#include <vector>

#include "replay_cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return stickpuff::replay::ReplayMain(args, std::cin, std::cout, std::cerr);
}
