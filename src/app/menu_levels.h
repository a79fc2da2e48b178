#pragma once
// What the level menu lists: the levels that come with the game, then the
// player's own maps from their levels folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/level_menu.h"

namespace stickpuff::app {

// `shipped` by name, in the order given, then each map file in
// `player_folder` by its file name, sorted, loaded by its whole path. No best
// times: whoever keeps them fills them in.
std::vector<TLevelMenuEntry> MenuLevels(const std::vector<std::string>& shipped,
                                        const std::optional<std::filesystem::path>& player_folder);

// The entry whose load is `playing` (the level now played), else 0.
size_t EntryPlaying(const std::vector<TLevelMenuEntry>& entries, const std::string& playing);

}  // namespace stickpuff::app
