#include "platform/sdl_input_names.h"

#include <string>

namespace stickpuff::platform {

std::optional<int32_t> TSDLInputNames::TypedKey(std::string_view name) const {
  const std::string text(name);
  const SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
  if (key == SDLK_UNKNOWN) return std::nullopt;
  return static_cast<int32_t>(key);
}

std::optional<int32_t> TSDLInputNames::PlacedKey(std::string_view name) const {
  const std::string text(name);
  const SDL_Scancode code = SDL_GetScancodeFromName(text.c_str());
  if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  return static_cast<int32_t>(code);
}

std::string TSDLInputNames::TypedKeyName(int32_t code) const {
  return SDL_GetKeyName(static_cast<SDL_Keycode>(code));
}

std::string TSDLInputNames::PlacedKeyName(int32_t code) const {
  return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
}

std::optional<int32_t> TSDLInputNames::PadControl(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  const bool sign = name.front() == '+' || name.front() == '-';
  const std::string bare(sign ? name.substr(1) : name);
  if (!sign) {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(bare.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID) return static_cast<int32_t>(button);
  }
  const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(bare.c_str());
  if (axis == SDL_CONTROLLER_AXIS_INVALID) return std::nullopt;
  const bool trigger =
      axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // A stick goes both ways, so it needs its sign; a trigger only ever goes one way.
  if (!sign && !trigger) return std::nullopt;
  if (trigger && name.front() == '-') return std::nullopt;
  return AxisHalf(axis, trigger || name.front() == '+');
}

std::string TSDLInputNames::PadControlName(int32_t code) const {
  if (PadControlIsButton(code)) {
    const char* name =
        SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
    return name != nullptr ? name : "";
  }
  const char* name = SDL_GameControllerGetStringForAxis(AxisOf(code));
  return std::string(Positive(code) ? "+" : "-") + (name != nullptr ? name : "");
}

}  // namespace stickpuff::platform
