#pragma once
// Where this platform keeps a game's settings: the settings file's path, or
// nothing when the system gives no place for it.

#include <filesystem>
#include <optional>

namespace stickpuff::platform {

inline constexpr const char* kSettingsFileName = "settings.ini";

std::optional<std::filesystem::path> SettingsPlace();

}  // namespace stickpuff::platform
