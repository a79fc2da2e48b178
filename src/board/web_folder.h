#pragma once
// The web build served beside the API (stickpuff-board --web DIR), so that
// one command serves the game and its board: the page then finds the board
// at its own origin, and no browser asks whether it may call it.

#include <string>
#include <string_view>

#include "board/http_exchange.h"

namespace stickpuff::board {

// Sent with every file of the folder: the page looks for it on itself to
// learn that the board's API is at its own origin.
inline constexpr const char* BoardHeader = "X-Stickpuff-Board";

// The answer to a GET of `path` (%-decoded, without its query) from the
// folder `root`: the file, sent from disk with the media type of its
// extension, or 404 for anything that is not a regular file inside the
// folder (path tricks, hidden files, links leading out of it, folders
// without an index.html). Never throws.
TResponse WebFolderFile(const std::string& root, std::string_view path);

}  // namespace stickpuff::board
