#include "platform/error_report.h"

#include <cstdio>

#include "platform/error_box.h"

namespace stickpuff::platform {

// A windowed program started from Explorer has no console, so the message box
// is what the player sees; standard error still carries the line for a run
// whose output is redirected, as on Linux.
void ReportError(const std::string& message) {
  std::fprintf(stderr, "stickpuff: %s\n", message.c_str());
  std::fflush(stderr);
  ShowErrorBox(message, nullptr);
}

// No box: the game goes on, and a run started from a console with its
// output redirected shows the line.
void ReportWarning(const std::string& message) {
  std::fprintf(stderr, "stickpuff: %s\n", message.c_str());
  std::fflush(stderr);
}

}  // namespace stickpuff::platform
