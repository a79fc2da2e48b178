#include "platform/error_report.h"

#include <cstdio>

namespace stickpuff::platform {

// Started from a terminal or a desktop menu alike, standard error is where a
// POSIX desktop keeps a program's complaints.
void ReportError(const std::string& message) {
  std::fprintf(stderr, "stickpuff: %s\n", message.c_str());
}

void ReportWarning(const std::string& message) {
  std::fprintf(stderr, "stickpuff: %s\n", message.c_str());
}

}  // namespace stickpuff::platform
