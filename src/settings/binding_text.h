#pragma once
// The keys or pad controls of one action as the settings file writes them: a
// list separated by commas, each a name the platform gives, "@" before a key
// taken by its place, "Alt+", "Ctrl+" or "Shift+" before a key that needs
// them. An empty list leaves the action without any.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "settings/bindings.h"
#include "settings/input_names.h"

namespace stickpuff::settings {

// A list that names something the platform does not know; what() says which.
class EBindingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<TKeyChord> ParseKeys(std::string_view text, const IInputNames& names);
std::string FormatKeys(const std::vector<TKeyChord>& keys, const IInputNames& names);

// `buttons_only`: the action happens once per press, which an axis cannot give.
std::vector<TPadControl> ParsePadControls(std::string_view text, const IInputNames& names,
                                          bool buttons_only);
std::string FormatPadControls(const std::vector<TPadControl>& controls, const IInputNames& names);

}  // namespace stickpuff::settings
