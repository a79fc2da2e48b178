#pragma once
// The levels a player chooses in the web page: those that come with the game,
// by name, and maps opened from the player's own computer. The page writes an
// opened map (and any tileset of its own that came with it) into a folder of
// its file system that also holds the game's tileset, so a map drawn with the
// game's tiles plays as it does beside the desktop game's levels.

#include <filesystem>
#include <string>

#include "world/level.h"

namespace stickpuff::platform::web {

// The shipped levels' names, one a line.
std::string ShippedLevelList();

// Empties the folder for opened maps and puts the game's tileset in it; the
// page then writes the player's files there. Returns the folder.
std::filesystem::path FreshOpenedFolder();

// The level `choice` names, read as the desktop game reads --level. Throws
// world::ELevelError.
world::TLevel LoadChosenLevel(const std::string& choice);

// The map the page wrote into the opened folder as `file_name`; messages name
// it by that name alone. Throws world::ELevelError.
world::TLevel LoadOpenedLevel(const std::string& file_name);

}  // namespace stickpuff::platform::web
