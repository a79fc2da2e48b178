#pragma once
// Keys and game pad controls by SDL's own names. Key codes are SDL key codes
// (typed) and scancodes (by place); a pad control is an SDL game controller
// button, or an axis half above kAxisHalves. Needs no part of SDL started.

#include <SDL.h>

#include <cstdint>

#include "settings/input_names.h"

namespace stickpuff::platform {

class TSDLInputNames final : public settings::IInputNames {
 public:
  // Pad codes from here on are axis halves: kAxisHalves + 2 × axis + (1 when positive).
  static constexpr int32_t kAxisHalves = 64;

  std::optional<int32_t> TypedKey(std::string_view name) const override;
  std::optional<int32_t> PlacedKey(std::string_view name) const override;
  std::string TypedKeyName(int32_t code) const override;
  std::string PlacedKeyName(int32_t code) const override;
  std::optional<int32_t> PadControl(std::string_view name) const override;
  std::string PadControlName(int32_t code) const override;
  bool PadControlIsButton(int32_t code) const override { return code < kAxisHalves; }

  static int32_t AxisHalf(SDL_GameControllerAxis axis, bool positive) {
    return kAxisHalves + 2 * static_cast<int32_t>(axis) + (positive ? 1 : 0);
  }
  static SDL_GameControllerAxis AxisOf(int32_t code) {
    return static_cast<SDL_GameControllerAxis>((code - kAxisHalves) / 2);
  }
  static bool Positive(int32_t code) { return (code - kAxisHalves) % 2 == 1; }
};

}  // namespace stickpuff::platform
