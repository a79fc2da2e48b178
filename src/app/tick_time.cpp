#include "app/tick_time.h"

#include <cstdio>

namespace stickpuff::app {

std::string FormatTicks(int64_t ticks) {
  const bool negative = ticks < 0;
  // In unsigned arithmetic so that even the most negative count has a size.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
  // A minute is a whole number of ticks, so only what is left of the last
  // minute is turned into milliseconds, and no count can overflow.
  constexpr uint64_t kTicksPerMinute = 60000 / kMillisecondsPerTick;
  static_assert(60000 % kMillisecondsPerTick == 0);
  const uint64_t minutes = magnitude / kTicksPerMinute;
  const uint64_t milliseconds = magnitude % kTicksPerMinute * kMillisecondsPerTick;
  const uint64_t seconds = milliseconds / 1000;
  const uint64_t hundredths = milliseconds / 10 % 100;
  char text[48];
  std::snprintf(text, sizeof text, "%s%llu:%02llu.%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(minutes), static_cast<unsigned long long>(seconds),
                static_cast<unsigned long long>(hundredths));
  return text;
}

}  // namespace stickpuff::app
