#pragma once
// Where the levels that come with the game are, seen from the running program.

#include <filesystem>
#include <vector>

namespace stickpuff::platform {

// The folders to look in, first match wins: `levels` beside the program (the
// Windows zip, a build tree), then the installed `share/games/stickpuff/levels`
// of the prefix the program is in. The web build has its own: `/levels` in a
// page's file system, `levels` beside the .js for a tool under node.
std::vector<std::filesystem::path> ShippedLevelFolders();

}  // namespace stickpuff::platform
