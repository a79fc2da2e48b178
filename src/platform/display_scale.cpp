/*
 * Turns a display's dots per inch into a whole scale, then lowers it until the frame fits.
 */
#include "platform/display_scale.h"

#include <algorithm>
#include <cmath>

#include "settings/settings.h"

namespace stickpuff::platform {

int32_t DisplayScaling(float dots_per_inch) {
  // Written as a negation so that NaN gives 1 too.
  if (!(dots_per_inch > 0.0f)) return 1;
  // 144 dots per inch gives floor(1.5 + 0.5) = 2.
  const auto scale = static_cast<int32_t>(std::floor(dots_per_inch / 96.0f + 0.5f));
  return std::clamp<int32_t>(scale, 1, settings::kMaxScale);
}

int32_t DisplayScale(SDL_Window* window, int32_t width, int32_t height) {
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  float horizontal = 0.0f;
  if (SDL_GetDisplayDPI(display, nullptr, &horizontal, nullptr) != 0) return 1;
  int32_t scale = DisplayScaling(horizontal);
  SDL_Rect usable{};
  // A 632 × 453 frame at scale 3 is 1359 high, so 1040 usable rows bring it down to 2.
  if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
    while (scale > 1 && (width * scale > usable.w || height * scale > usable.h)) --scale;
  }
  return scale;
}

}  // namespace stickpuff::platform
