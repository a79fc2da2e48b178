/*
 * Tells XML from JSON by the first character that is not blank, and passes a tileset's text to the
 * reader for its format. It also enforces the limit on tile layers.
 */
#include "world/map_formats.h"

namespace stickpuff::world {

TMapSyntax SniffSyntax(std::string_view text) {
  // Without this the mark's first byte would end the search as Neither.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '<') return TMapSyntax::Xml;
    if (c == '{') return TMapSyntax::Json;
    break;
  }
  return TMapSyntax::Neither;
}

void CheckRoomForLayer(const TTiledMap& map) {
  // Meant to be asked before a layer is added: with 255 held there is room for one more, with 256
  // it throws.
  if (map.Layers.size() >= MaxTileLayers) {
    throw EMapError("the map has more than " + std::to_string(MaxTileLayers) +
                    " visible tile layers; merge some of them in Tiled");
  }
}

TTiledTileset ReadTilesetFile(std::string_view text, const std::string& source) {
  switch (SniffSyntax(text)) {
    case TMapSyntax::Xml:
      return ReadTsxTileset(text, source);
    case TMapSyntax::Json:
      return ReadTsjTileset(text, source);
    case TMapSyntax::Neither:
      break;
  }
  throw EMapError("the tileset " + QuotedName(source) + " is neither XML (.tsx) nor JSON (.tsj)");
}

}  // namespace stickpuff::world
