#pragma once
// Names of keys and pad controls, as a player writes them in the settings
// file: the platform's own names ("Z", "Space", "Left", "Keypad 4", "a",
// "start", "dpleft", "-leftx"). The platform layer implements this; the
// settings only ever see codes and names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stickpuff::settings {

class IInputNames {
 public:
  virtual ~IInputNames() = default;
  // The key that types `name` on the player's layout, or nothing.
  virtual std::optional<int32_t> TypedKey(std::string_view name) const = 0;
  // The key in the place `name` has on a US keyboard, or nothing.
  virtual std::optional<int32_t> PlacedKey(std::string_view name) const = 0;
  virtual std::string TypedKeyName(int32_t code) const = 0;
  virtual std::string PlacedKeyName(int32_t code) const = 0;
  // A pad's button or half axis, or nothing.
  virtual std::optional<int32_t> PadControl(std::string_view name) const = 0;
  virtual std::string PadControlName(int32_t code) const = 0;
  // Whether a pad control is a button (pressed once) rather than an axis.
  virtual bool PadControlIsButton(int32_t code) const = 0;
};

}  // namespace stickpuff::settings
