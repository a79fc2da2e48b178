#pragma once
// What the map fuzzers check of ReadLevelText on any text of one syntax: it
// either returns a level of tile numbers from 0 up, or throws ELevelError
// with one line that names the file. Anything else escaping (another
// exception, a crash, a leak, a hang) is a finding. The map's tilesets are
// fetched as the game fetches its own: the game's tileset for its file name,
// a refusal for any other.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "world/level_file.h"
#include "world/map_formats.h"

namespace stickpuff::fuzz {

// The tileset file the game's levels refer to.
inline constexpr std::string_view GameTilesetName = "stickpuff-tiles.tsx";
inline constexpr std::string_view GameTilesetText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tileset version=\"1.8\" tiledversion=\"1.8.2\" name=\"stickpuff-tiles\" tilewidth=\"32\" "
    "tileheight=\"32\" tilecount=\"60\" columns=\"10\"><image source=\"stickpuff-tiles.png\" "
    "width=\"320\" height=\"200\"/></tileset>\n";

inline std::string LoadGameTileset(const std::string& source) {
  if (source == GameTilesetName) return std::string(GameTilesetText);
  throw world::EMapError("the tileset " + world::QuotedName(source) + " is not there");
}

// For LLVMFuzzerTestOneInput: -1 (not kept in the corpus) for text of the other syntax.
inline int FuzzLevelText(const uint8_t* data, size_t size, world::TMapSyntax syntax,
                         const std::string& file_name) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (world::SniffSyntax(text) != syntax) return -1;
  try {
    const world::TLevel level = world::ReadLevelText(text, file_name, "fuzz", LoadGameTileset);
    for (const auto& column : level.Cells) {
      for (int32_t cell : column) {
        if (cell < 0) std::abort();
      }
    }
  } catch (const world::ELevelError& error) {
    const std::string_view message = error.what();
    if (message.rfind(file_name + ": ", 0) != 0 || message.find('\n') != std::string_view::npos) {
      std::abort();
    }
  }
  return 0;
}

}  // namespace stickpuff::fuzz
