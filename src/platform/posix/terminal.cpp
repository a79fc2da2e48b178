/*
 * Tells a terminal on standard input from a pipe or file.
 */
#include <unistd.h>

#include "platform/terminal.h"

namespace stickpuff::platform {

bool StandardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

}  // namespace stickpuff::platform
