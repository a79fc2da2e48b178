#pragma once
// Where the levels are, seen from the running program: those that come with
// the game, and the player's own.

#include <filesystem>
#include <optional>
#include <vector>

namespace stickpuff::platform {

// The folders to look in, first match wins: `levels` beside the program (the
// Windows zip, a build tree), then the installed `share/games/stickpuff/levels`
// of the prefix the program is in. The web build has its own: `/levels` in a
// page's file system, `levels` beside the .js for a tool under node.
std::vector<std::filesystem::path> ShippedLevelFolders();

// The folder of the player's own levels, which the level menu lists beside
// the shipped ones: $XDG_DATA_HOME/stickpuff/levels (~/.local/share when it
// is not set), %APPDATA%\stickpuff\levels on Windows. Nothing when the
// system gives no place for it. The folder need not exist.
std::optional<std::filesystem::path> PlayerLevelFolder();

}  // namespace stickpuff::platform
