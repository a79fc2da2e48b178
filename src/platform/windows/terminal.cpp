/*
 * Asks the C runtime whether stdin is a character device.
 */
#include <io.h>

#include <cstdio>

#include "platform/terminal.h"

namespace stickpuff::platform {

bool StandardInputIsTerminal() {
  return ::_isatty(::_fileno(stdin)) != 0;
}

}  // namespace stickpuff::platform
