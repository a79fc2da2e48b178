#pragma once
// The sound device: plays started waves, overlapping, without ever blocking the
// game. The mixing is done here, on whatever thread the back end pulls samples
// from; the game's thread only queues starts.

#include <cstdint>

namespace stickpuff::engine {

class TDXWaveList;

class TDXSound {
 public:
  // Starts one playing of entry `index` of the bound wave list. Returns at once;
  // does nothing when no device is open.
  void Start(int32_t index);
};

}  // namespace stickpuff::engine
