#pragma once
// Where this platform keeps what a player makes while playing (their personal
// bests, their own levels): the game's data folder, or nothing when the
// system gives no place for it. The folder is not made here; what writes
// into it makes it.

#include <filesystem>
#include <optional>

namespace stickpuff::platform {

// The folder of the personal bests inside the data folder.
inline constexpr const char* kBestsFolderName = "bests";

std::optional<std::filesystem::path> DataPlace();

}  // namespace stickpuff::platform
