#pragma once
// Errors of the component layer carry the system's own message texts; the
// application loop catches them and shows them.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace stickpuff::engine {

class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fills the one %s of a message such as "Image '%s' not found".
inline std::string FormatMessage(std::string_view pattern, std::string_view argument) {
  std::string result(pattern);
  const size_t at = result.find("%s");
  if (at != std::string::npos) result.replace(at, 2, argument);
  return result;
}

}  // namespace stickpuff::engine
