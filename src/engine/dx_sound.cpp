#include "engine/dx_sound.h"

namespace stickpuff::engine {

// Placeholder until the mixer lands: no device, every start is silent.
void TDXSound::Start(int32_t index) { (void)index; }

}  // namespace stickpuff::engine
