/*
 * Ties four named touch controls to virtual-key codes: Hold sets a control's flag by name, and
 * HoldsKey looks for a set flag by key code.
 */
#include "platform/web/touch_controls.h"

#include <cstddef>

namespace stickpuff::platform::web {
namespace {

struct TControl {
  std::string_view Name;
  uint32_t VirtualKey;
};

// The keys the game's default bindings read for each: arrows, Space, Return.
constexpr std::array<TControl, 4> kControls{{
    {"left", 0x25},
    {"right", 0x27},
    {"jump", 0x20},
    {"fart", 0x0D},
}};

}  // namespace

bool TTouchControls::Hold(std::string_view control, bool held) {
  for (size_t i = 0; i < kControls.size(); ++i) {
    if (kControls[i].Name == control) {
      held_[i] = held;
      return true;
    }
  }
  return false;
}

bool TTouchControls::HoldsKey(uint32_t virtual_key) const {
  for (size_t i = 0; i < kControls.size(); ++i) {
    // held_ runs in step with kControls, so both must keep the same length and order.
    if (held_[i] && kControls[i].VirtualKey == virtual_key) return true;
  }
  return false;
}

}  // namespace stickpuff::platform::web
