#pragma once
// Levels from files: a map a player drew in the Tiled editor and saved as
// .tmx (XML) or .tmj (JSON), with its tileset embedded or in a .tsx or .tsj
// file beside it. Only the cells and the start point are taken; everything
// else in the map (its picture, properties, other objects) is the editor's.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "world/file_gate.h"
#include "world/level.h"
#include "world/map_formats.h"

namespace stickpuff::world {

// A map file the game cannot play. what() is one line naming the file and,
// where it helps, the layer or cell at fault.
class ELevelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A map or tileset file larger than this is refused unread: the largest map
// the game can play, written out in the most wasteful of Tiled's forms, is a
// few hundred kilobytes.
inline constexpr std::uintmax_t MaxMapFileBytes = 8 * 1024 * 1024;

// Reads the map at `path`, whatever its name ends in; its tilesets are looked
// for relative to the map's folder. The level is named after the file, without
// its folder and extension. `gate` has the last word on every file read.
// Throws ELevelError.
TLevel ReadLevelFile(const std::filesystem::path& path, const IFileGate& gate);

// The same from a map in memory. `file_name` names it in messages and
// `level_name` names the level. Throws ELevelError.
TLevel ReadLevelText(std::string_view text, const std::string& file_name, std::string level_name,
                     const TTilesetLoader& load_tileset);

// The whole of a file of at most MaxMapFileBytes, if `gate` lets it be read.
// Throws EMapError saying why it cannot be read.
std::string ReadSmallFile(const std::filesystem::path& path, const IFileGate& gate);

}  // namespace stickpuff::world
