// Tiled's XML maps (.tmx) and tilesets (.tsx).
#include <double-conversion/string-to-double.h>
#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "world/map_formats.h"
#include "world/tile_layer_data.h"

namespace stickpuff::world {
namespace {

// pugixml gives "" for an absent attribute, so `name` is never null and an unnamed element shows
// as its tag alone.
std::string Where(const pugi::xml_node& node) {
  const char* name = node.attribute("name").value();
  return std::string(node.name()) + (*name != 0 ? " " + QuotedName(name) : "");
}

// A whole-number attribute; `fallback` when it is absent.
int64_t IntegerAttribute(const pugi::xml_node& node, const char* name, int64_t fallback) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  const std::string_view text = attribute.value();
  int64_t value = 0;
  // from_chars takes no leading space or plus sign and stops at the first character that does not
  // belong: "12px" reads 12 with `end` at the p, which is refused below.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number can be too large in two ways: beyond 64 bits, or whole but beyond 32, such as
  // 5000000000. The second case also looks at the end, so "5000000000px" is reported as not whole
  // instead.
  if (error == std::errc::result_out_of_range ||
      (error == std::errc() && end == text.data() + text.size() &&
       (value > UINT32_MAX || value < -static_cast<int64_t>(UINT32_MAX)))) {
    throw EMapError(Where(node) + ": " + name + "=" + QuotedName(text) + " does not fit");
  }
  if (error != std::errc() || end != text.data() + text.size()) {
    throw EMapError(Where(node) + ": " + name + "=" + QuotedName(text) + " is not a whole number");
  }
  return value;
}

// The fallback of 0 is never used, as the attribute is known to be there. One that is present but
// empty still fails in IntegerAttribute.
int64_t RequiredInteger(const pugi::xml_node& node, const char* name) {
  if (!node.attribute(name)) throw EMapError(Where(node) + " has no " + name);
  return IntegerAttribute(node, name, 0);
}

double NumberAttribute(const pugi::xml_node& node, const char* name) {
  const std::string_view text = node.attribute(name).value();
  if (text.empty()) return 0;  // Tiled leaves out a coordinate of 0
  // Read exactly, by the library that writes the trace's numbers, never by a
  // C library's strtod (mingw-w64's misrounds): every platform reads the same
  // double from the same map. Text that is not all one decimal number reads as NaN.
  const double_conversion::StringToDoubleConverter reader(
      double_conversion::StringToDoubleConverter::ALLOW_LEADING_SPACES,
      std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), nullptr,
      nullptr);
  int read = 0;
  // The converter returns NaN for text it cannot read to the end, such as "12px" or "12 ", and
  // infinity for 1e999; the one test for a finite value refuses both. `read` is there only because
  // the call requires it.
  const double value = reader.StringToDouble(text.data(), static_cast<int>(text.size()), &read);
  if (!std::isfinite(value)) {
    throw EMapError(Where(node) + ": " + name + "=" + QuotedName(text) + " is not a number");
  }
  return value;
}

// XML maps write 0 or 1 here, and absence means visible. ReadLayers asks this of every child, so a
// malformed value is an error on any of them.
bool Visible(const pugi::xml_node& node) {
  return IntegerAttribute(node, "visible", 1) != 0;
}

// Reads the bytes as UTF-8 whatever the XML declaration says. load_buffer copies the text, but
// nodes and the strings they return point into the document, so the caller must keep it while it
// uses them.
pugi::xml_document ParseXml(std::string_view text, const std::string& what) {
  pugi::xml_document document;
  const pugi::xml_parse_result result =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    throw EMapError(what + " is not well-formed XML: " + result.description() + " at byte " +
                    std::to_string(result.offset));
  }
  return document;
}

TTiledTileset TilesetOf(const pugi::xml_node& node, const std::string& source) {
  TTiledTileset tileset;
  tileset.Source = source;
  tileset.TileWidth = RequiredInteger(node, "tilewidth");
  tileset.TileHeight = RequiredInteger(node, "tileheight");
  tileset.TileCount = RequiredInteger(node, "tilecount");
  return tileset;
}

std::vector<uint32_t> LayerCells(const pugi::xml_node& layer, size_t expected) {
  const pugi::xml_node data = layer.child("data");
  if (!data) throw EMapError(Where(layer) + " has no data");
  // The decoders do not know which layer they work on, so the catch adds its name.
  try {
    const std::string_view encoding = data.attribute("encoding").value();
    if (encoding == "csv") return DecodeCsvCells(data.child_value(), expected);
    if (encoding == "base64") {
      return DecodeBase64Cells(data.child_value(),
                               LayerCompression(data.attribute("compression").value()), expected);
    }
    if (!encoding.empty()) throw EMapError("the encoding " + QuotedName(encoding) + " is unknown");
    // Without this the count below would come out as 0 and the message would not say why.
    if (data.child("chunk")) throw EMapError("the data comes in chunks, as an infinite map's");
    // Tiled's oldest form: one <tile gid="N"/> element a cell.
    std::vector<uint32_t> ids;
    for (const pugi::xml_node& tile : data.children("tile")) {
      // Stops at the first surplus cell, so at most `expected` ids are stored and the check after
      // the loop can find only a shortfall.
      if (ids.size() == expected) throw EMapError("the layer's data holds more cells than it has");
      // An element without a gid is an empty cell and keeps its place in the row; skipping it
      // would shift the cells after it.
      ids.push_back(ParseGid(tile.attribute("gid") ? tile.attribute("gid").value() : "0"));
    }
    if (ids.size() != expected) {
      throw EMapError("the layer's data holds " + std::to_string(ids.size()) +
                      " cells; the layer has " + std::to_string(expected));
    }
    return ids;
  } catch (const EMapError& error) {
    throw EMapError(Where(layer) + ": " + error.what());
  }
}

// The tile layers and start points of `parent`'s children, groups followed.
void ReadLayers(const pugi::xml_node& parent, int depth, TTiledMap& map) {
  // Depth starts at 0 for the map element and grows by 1 a group, which bounds the recursion.
  if (depth > MaxGroupDepth) {
    throw EMapError("groups are nested more than " + std::to_string(MaxGroupDepth) + " deep");
  }
  for (const pugi::xml_node& node : parent.children()) {
    const std::string_view kind = node.name();
    // A hidden layer is left out whatever it holds, as Tiled leaves it out of the picture.
    if (!Visible(node)) continue;
    if (kind == "layer") {
      CheckRoomForLayer(map);
      const int64_t width = RequiredInteger(node, "width");
      const int64_t height = RequiredInteger(node, "height");
      // Must come before the multiplication below, whose result tells LayerCells how many ids to
      // expect.
      if (width < 1 || height < 1 || width > MaxMapCells || height > MaxMapCells) {
        throw EMapError(Where(node) + " is " + std::to_string(width) + " × " +
                        std::to_string(height) + " cells; at most 101 × 101 fit");
      }
      map.Layers.push_back({node.attribute("name").value(), width, height,
                            LayerCells(node, static_cast<size_t>(width * height))});
    } else if (kind == "group") {
      // Appends to the same map, so layers in a group keep their place between the layers below
      // and above it.
      ReadLayers(node, depth + 1, map);
    } else if (kind == "objectgroup") {
      for (const pugi::xml_node& object : node.children("object")) {
        const std::string_view name = object.attribute("name").value();
        // Tiled marks a point with a <point/> child here, not with a flag as in JSON. A start of
        // another shape is ignored.
        if (name == "start" && object.child("point")) {
          map.Starts.push_back({NumberAttribute(object, "x"), NumberAttribute(object, "y")});
        } else if (name == "finish") {
          // A rectangle is an object with a size and nothing inside that makes it another shape.
          const bool shaped = object.attribute("gid") || object.child("point") ||
                              object.child("ellipse") || object.child("polygon") ||
                              object.child("polyline") || object.child("text");
          // An absent width or height reads as 0; a finish without area or of another shape is
          // refused in BuildLevel, not here.
          map.Finishes.push_back({NumberAttribute(object, "x"), NumberAttribute(object, "y"),
                                  NumberAttribute(object, "width"),
                                  NumberAttribute(object, "height"), !shaped});
        }
      }
    }
  }
}

}  // namespace

TTiledMap ReadTmxMap(std::string_view text, const TTilesetLoader& load_tileset) {
  // Must stay in scope to the end of the function: root and the nodes taken from it point into it.
  const pugi::xml_document document = ParseXml(text, "the file");
  const pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != "map") {
    throw EMapError("the file is XML but not a Tiled map (its root is <" +
                    std::string(root.name()) + ">, not <map>)");
  }
  TTiledMap map;
  map.Width = RequiredInteger(root, "width");
  map.Height = RequiredInteger(root, "height");
  // Refuses unplayable geometry before tileset files are loaded and cells decoded.
  CheckMapGeometry(root.attribute("orientation").value(), RequiredInteger(root, "tilewidth"),
                   RequiredInteger(root, "tileheight"), IntegerAttribute(root, "infinite", 0) != 0,
                   map.Width, map.Height);
  // Looks only at the map's direct children. Layers keep raw ids until BuildLevel, so the tilesets
  // need not come before them in the file.
  for (const pugi::xml_node& node : root.children("tileset")) {
    const int64_t first_gid = RequiredInteger(node, "firstgid");
    // Refuses 0 as well, the id that marks an empty cell, and keeps the cast below exact.
    if (first_gid < 1 || first_gid > UINT32_MAX) {
      throw EMapError("a tileset starts at tile id " + std::to_string(first_gid));
    }
    const std::string source = node.attribute("source").value();
    TTiledTileset tileset =
        source.empty() ? TilesetOf(node, "") : ReadTilesetFile(load_tileset(source), source);
    tileset.FirstGid = static_cast<uint32_t>(first_gid);
    map.Tilesets.push_back(std::move(tileset));
  }
  ReadLayers(root, 0, map);
  return map;
}

TTiledTileset ReadTsxTileset(std::string_view text, const std::string& source) {
  const pugi::xml_document document = ParseXml(text, "the tileset " + QuotedName(source));
  const pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != "tileset") {
    throw EMapError("the file " + QuotedName(source) + " is not a Tiled tileset");
  }
  // The source goes along so that CheckTileset can name the file.
  return TilesetOf(root, source);
}

}  // namespace stickpuff::world
