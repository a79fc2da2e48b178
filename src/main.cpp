/*
 * Hands the arguments after the program's name to RunApplication, returning its status.
 */
#include <string>
#include <vector>

#include "platform/application.h"

int main(int argc, char** argv) {
  return stickpuff::platform::RunApplication(std::vector<std::string>(argv + 1, argv + argc));
}
