#pragma once
// The level a player asks for with --level: a map file of their own, or the
// bare name of a level that comes with the game ("hills").

#include <filesystem>
#include <string>
#include <vector>

#include "world/file_gate.h"
#include "world/level.h"

namespace stickpuff::app {

// The shipped levels' names in `folders`, sorted, each once.
std::vector<std::string> ShippedLevelNames(const std::vector<std::filesystem::path>& folders);

// The map files (.tmx, .tmj) directly in `folder`, sorted by name; none
// when it is missing or cannot be read.
std::vector<std::filesystem::path> MapFilesIn(const std::filesystem::path& folder);

// The level `choice` names: the file it names when it has a folder or an
// extension or exists as given, else NAME.tmx or NAME.tmj in the first of
// `folders` that has it, read through `gate`. Throws world::ELevelError (a map
// that cannot be played, or no such level: then the message lists the shipped
// ones).
world::TLevel LoadLevel(const std::string& choice,
                        const std::vector<std::filesystem::path>& folders,
                        const world::IFileGate& gate);

}  // namespace stickpuff::app
