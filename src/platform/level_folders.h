#pragma once
// Where the levels that come with the game are, seen from the running program.

#include <filesystem>
#include <vector>

namespace stickpuff::platform {

// The folders to look in, first match wins: `levels` beside the program (the
// Windows zip, a build tree, the web page's files), then the installed
// `share/games/stickpuff/levels` of the prefix the program is in.
std::vector<std::filesystem::path> ShippedLevelFolders();

}  // namespace stickpuff::platform
