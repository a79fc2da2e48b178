#pragma once
// A time counted in ticks, as a player reads it: minutes:seconds.hundredths
// at the game's pace of one tick every 16 ms.

#include <cstdint>
#include <string>

namespace stickpuff::app {

inline constexpr int64_t kMillisecondsPerTick = 16;

// "1:00.01" for 3751 ticks (60016 ms): the hundredths are cut, never rounded
// up, so a time shown is never better than the ticks it stands for. Negative
// counts are shown with a leading minus, as a difference between two times.
std::string FormatTicks(int64_t ticks);

}  // namespace stickpuff::app
