/*
 * Formats the system clock as 20 characters of UTC text, using gmtime_r so that concurrent callers
 * share no buffer.
 */
#include "board/utc_time.h"

#include <ctime>

namespace stickpuff::board {

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace stickpuff::board
