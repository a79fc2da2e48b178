#pragma once
// stickpuff-board --add-level FILE: the operator's own level, ranked from now
// on. The map and the tileset files it uses are copied into the data folder,
// so the board keeps playing it whatever becomes of FILE, and the level is
// listed in the store (several boards sharing a database each need the
// files: run --add-level on each).

#include <filesystem>
#include <string>

#include "board/run_store.h"

namespace stickpuff::board {

// Returns the line to print: the level's name and fingerprint. Throws
// world::ELevelError (a map the game cannot play, or a different level of the
// same file name already there) or std::filesystem::filesystem_error.
std::string AddLevelToBoard(const std::filesystem::path& file, const std::string& data_dir,
                            IRunStore& store);

}  // namespace stickpuff::board
