#pragma once
// Tiled's two map formats, read into the map model: .tmx (XML, read with
// pugixml) and .tmj (JSON, read with nlohmann-json). Tilesets kept in files
// of their own (.tsx or .tsj) are fetched through `load_tileset`, with the
// name the map gives; it returns the file's text or throws EMapError.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "world/tiled_map.h"

namespace stickpuff::world {

using TTilesetLoader = std::function<std::string(const std::string& source)>;

// Throw EMapError.
TTiledMap ReadTmxMap(std::string_view text, const TTilesetLoader& load_tileset);
TTiledMap ReadTmjMap(std::string_view text, const TTilesetLoader& load_tileset);

// A tileset file in one format. Throw EMapError.
TTiledTileset ReadTsxTileset(std::string_view text, const std::string& source);
TTiledTileset ReadTsjTileset(std::string_view text, const std::string& source);

// A tileset file's tile size and count, in either format (told apart by its
// first character). `source` names it in messages. Throws EMapError.
TTiledTileset ReadTilesetFile(std::string_view text, const std::string& source);

// Groups may hold groups; deeper than this a map is refused rather than
// followed (no map a person draws comes near it).
inline constexpr int MaxGroupDepth = 32;

// Each visible tile layer is decoded whole before the layers merge, and a
// compressed layer of 101 × 101 cells takes some 100 bytes of the file but
// 40 KB of memory: a map of more visible tile layers than this is refused
// rather than read (no map a person draws comes near it).
inline constexpr size_t MaxTileLayers = 256;

// Throws EMapError when `map` already holds MaxTileLayers layers.
void CheckRoomForLayer(const TTiledMap& map);

// Whether text looks like XML ('<') or JSON ('{') at its first non-blank
// character after any byte-order mark.
enum class TMapSyntax { Xml, Json, Neither };
TMapSyntax SniffSyntax(std::string_view text);

}  // namespace stickpuff::world
