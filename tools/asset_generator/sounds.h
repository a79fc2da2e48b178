#pragma once
// The game's five sound effects, synthesised: 8-bit unsigned mono samples at
// 11025 per second (128 is silence), each exactly as long as the game expects.

#include <cstdint>
#include <vector>

namespace stickpuff::tools {

inline constexpr int kSampleRate = 11025;

std::vector<uint8_t> SynthFart1();       // 8859 samples: a long, low, even rasp
std::vector<uint8_t> SynthFart2();       // 5796 samples: short, higher, squeaky
std::vector<uint8_t> SynthFart3();       // 8977 samples: very low and sputtering
std::vector<uint8_t> SynthJump();        // 8260 samples: a rising spring "boing"
std::vector<uint8_t> SynthHitCeiling();  // 3833 samples: a dull knock

}  // namespace stickpuff::tools
