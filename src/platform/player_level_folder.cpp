#include "platform/data_place.h"
#include "platform/level_folders.h"

namespace stickpuff::platform {

// The player's levels live in the data folder beside their bests, so the two
// move, and are backed up, together.
std::optional<std::filesystem::path> PlayerLevelFolder() {
  std::optional<std::filesystem::path> data = DataPlace();
  if (!data) return std::nullopt;
  return *data / "levels";
}

}  // namespace stickpuff::platform
