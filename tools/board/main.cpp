/*
 * Hands the arguments, less the program's name, to BoardMain.
 */
#include <string>
#include <vector>

#include "board_main.h"

int main(int argc, char** argv) {
  return stickpuff::board::BoardMain(std::vector<std::string>(argv + 1, argv + argc));
}
