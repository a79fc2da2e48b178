/*
 * Reads a map with the tilesets it names, copies them into the folder of added levels and lists
 * the level in the store. The map has to parse before a file is written, and the copy has to read
 * back with the same digest before the store hears of it. The loader keeps each tileset text it
 * hands to the parser, and those texts are what gets copied.
 */
#include "add_level.h"

#include <fstream>
#include <map>

#include "board/board_options.h"
#include "platform/file_gate.h"
#include "world/level_digest.h"
#include "world/level_file.h"
#include "world/tiled_map.h"

namespace stickpuff::board {

namespace {

namespace fs = std::filesystem;

// Writes `text` as `target` unless the same bytes are there; a different file
// of that name is not replaced.
void PlaceFile(const fs::path& target, const std::string& text) {
  if (fs::exists(target)) {
    if (world::ReadSmallFile(target, platform::SystemFileGate()) == text) return;
    throw world::ELevelError(target.string() + " is already on the board and differs; rename " +
                             target.filename().string() + " to add it");
  }
  // The text goes to a side file first and takes its real name in one step, so half a map is not
  // found under that name. The inner block closes the stream before the rename.
  const fs::path part = target.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing brings out a write error, such as a full disk, while it can still be tested.
    out.flush();
    if (!out) throw world::ELevelError(part.string() + ": cannot be written");
  }
  fs::rename(part, target);
}

}  // namespace

std::string AddLevelToBoard(const fs::path& file, const std::string& data_dir, IRunStore& store) {
  const std::string text = world::ReadSmallFile(file, platform::SystemFileGate());
  std::map<std::string, std::string> tilesets;
  const world::TTilesetLoader load = [&](const std::string& source) {
    // Only files beside the map are copied along; a tileset elsewhere would
    // not be where the copy looks for it.
    if (source.empty() || source.find_first_of("/\\") != std::string::npos ||
        source.front() == '.') {
      throw world::EMapError("tileset '" + source +
                             "' is not beside the map; put it there or embed it in the map");
    }
    std::string tileset =
        world::ReadSmallFile(file.parent_path() / source, platform::SystemFileGate());
    tilesets[source] = tileset;
    return tileset;
  };
  const world::TLevel level = world::ReadLevelText(text, file.string(), file.stem().string(), load);
  const std::string digest = world::LevelDigest(level);

  const fs::path folder = AddedLevelsIn(data_dir);
  fs::create_directories(folder);
  // Tilesets go before the map, so the map arrives in a folder that already holds what it refers
  // to.
  for (const auto& [name, tileset] : tilesets) PlaceFile(folder / name, tileset);
  const fs::path target = folder / file.filename();
  PlaceFile(target, text);
  if (world::LevelDigest(world::ReadLevelFile(target, platform::SystemFileGate())) != digest) {
    throw world::ELevelError(target.string() + " does not read back as the level added");
  }
  store.AddLevel(digest, level.Name);
  return "added level " + level.Name + " sha256:" + digest;
}

}  // namespace stickpuff::board
