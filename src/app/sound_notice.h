#pragma once
// What the heads-up notice says: that the game is paused, or when the sound
// changes, the volume or that the sound is off. The web page's font carries
// only the letters these use (cmake/WebFont.cmake).

#include <cstdint>
#include <string>

namespace stickpuff::app {

inline constexpr const char* kPausedNotice = "Paused";

inline std::string SoundNotice(int32_t volume, bool muted) {
  return muted ? std::string("Sound off") : "Volume " + std::to_string(volume) + "%";
}

}  // namespace stickpuff::app
