#include <cstdlib>

#include "platform/data_place.h"

namespace stickpuff::platform {

// The XDG base directories: $XDG_DATA_HOME when it is set to an absolute path
// (a relative one is to be ignored), else ~/.local/share.
std::optional<std::filesystem::path> DataPlace() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  std::filesystem::path folder;
  if (data_home != nullptr && std::filesystem::path(data_home).is_absolute()) {
    folder = data_home;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || !std::filesystem::path(home).is_absolute()) return std::nullopt;
    folder = std::filesystem::path(home) / ".local" / "share";
  }
  return folder / "stickpuff";
}

}  // namespace stickpuff::platform
