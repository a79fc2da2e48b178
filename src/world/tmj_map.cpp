// Tiled's JSON maps (.tmj) and tilesets (.tsj).
#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>

#include "world/map_formats.h"
#include "world/tile_layer_data.h"

namespace stickpuff::world {
namespace {

using nlohmann::json;

// Names a layer or object for a message, such as tilelayer 'ground'. It makes do with what is
// there, since it runs while another error is being reported: a missing or non-text type reads as
// "layer", and a missing name is left off.
std::string Where(const json& node) {
  const auto name = node.find("name");
  const auto type = node.find("type");
  std::string where = type != node.end() && type->is_string() ? type->get<std::string>() : "layer";
  if (name != node.end() && name->is_string()) where += " " + QuotedName(name->get<std::string>());
  return where;
}

// Null when the member is absent or, as find matches nothing outside an object, when the node is
// not one. The pointer is good only as long as the parsed document.
const json* Member(const json& node, const char* name) {
  const auto found = node.find(name);
  return found != node.end() ? &*found : nullptr;
}

// Takes only numbers written as integers, from -4294967295 to 4294967295. `where` heads the
// message, so callers pass the name of the thing they are reading. Without a fallback an absent
// member is an error.
int64_t Integer(const json& node, const char* name, const std::string& where,
                std::optional<int64_t> fallback = std::nullopt) {
  const json* value = Member(node, name);
  if (value == nullptr) {
    if (fallback) return *fallback;
    throw EMapError(where + " has no " + name);
  }
  // Unsigned goes first because nlohmann-json counts an unsigned number as an integer as well;
  // past this branch, the integers it parsed have a minus sign.
  if (value->is_number_unsigned()) {
    const uint64_t number = value->get<uint64_t>();
    if (number > UINT32_MAX) throw EMapError(where + ": " + name + " does not fit");
    return static_cast<int64_t>(number);
  }
  if (value->is_number_integer()) {
    const int64_t number = value->get<int64_t>();
    if (number < -static_cast<int64_t>(UINT32_MAX)) {
      throw EMapError(where + ": " + name + " does not fit");
    }
    return number;
  }
  if (value->is_number_float()) {
    // nlohmann-json keeps whole numbers beyond 64 bits as floating point.
    const double number = value->get<double>();
    // Every float ends here, 32.0 included; its size only picks the message: 1.5 is not whole,
    // 1e10 does not fit.
    throw EMapError(
        where + ": " + name +
        (std::abs(number) >= 4294967296.0 ? " does not fit" : " is not a whole number"));
  }
  throw EMapError(where + ": " + name + " is not a number");
}

// Empty text stands for an absent member and for one of another type alike, so each caller decides
// whether that is an error.
std::string Text(const json& node, const char* name) {
  const json* value = Member(node, name);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// Stricter than Text: a value of another type, such as 1 or "true", throws instead of falling
// back, so a malformed "visible" cannot quietly show a layer.
bool Flag(const json& node, const char* name, bool fallback) {
  const json* value = Member(node, name);
  if (value == nullptr) return fallback;
  if (value->is_boolean()) return value->get<bool>();
  throw EMapError(Where(node) + ": " + name + " is not true or false");
}

constexpr const char* kStartWhat = "the start point's ";
constexpr const char* kFinishWhat = "the finish's ";

double Coordinate(const json& node, const char* name, const char* what) {
  const json* value = Member(node, name);
  if (value == nullptr) return 0;
  if (!value->is_number()) throw EMapError(std::string(what) + name + " is not a number");
  return value->get<double>();
}

json ParseJson(std::string_view text, const std::string& what) {
  try {
    return json::parse(text);
  } catch (const json::exception& error) {
    // A syntax error, or a number too large for a double (out_of_range 406).
    // Its message begins with a bracketed tag meant for programmers.
    std::string message = error.what();
    // "[json.exception.parse_error.101] parse error" becomes "parse error"; text without that
    // opening stays as it is.
    const size_t tag_end = message.find("] ");
    if (message.rfind("[json.exception", 0) == 0 && tag_end != std::string::npos) {
      message.erase(0, tag_end + 2);
    }
    throw EMapError(what + " is not valid JSON: " + message);
  }
}

// Leaves FirstGid at its default: that number belongs to the map's entry, not to the tileset, so
// ReadTmjMap fills it in.
TTiledTileset TilesetOf(const json& node, const std::string& source) {
  const std::string where =
      source.empty() ? "a tileset in the map" : "the tileset " + QuotedName(source);
  TTiledTileset tileset;
  tileset.Source = source;
  tileset.TileWidth = Integer(node, "tilewidth", where);
  tileset.TileHeight = Integer(node, "tileheight", where);
  tileset.TileCount = Integer(node, "tilecount", where);
  return tileset;
}

// Gives exactly `expected` ids or throws. Errors inside the try say only what is wrong with the
// data, and the catch puts the layer's name in front. The absent-data error is thrown outside it
// because it names the layer already.
std::vector<uint32_t> LayerCells(const json& layer, size_t expected) {
  const json* data = Member(layer, "data");
  if (data == nullptr) throw EMapError(Where(layer) + " has no data");
  try {
    if (data->is_string()) {
      const std::string encoding = Text(layer, "encoding");
      // Text data without an encoding is refused too, while a list is read without looking at the
      // encoding.
      if (encoding != "base64") {
        throw EMapError("the data is text but the encoding is " + QuotedName(encoding) +
                        ", not 'base64'");
      }
      return DecodeBase64Cells(data->get_ref<const std::string&>(),
                               LayerCompression(Text(layer, "compression")), expected);
    }
    if (!data->is_array()) throw EMapError("the data is neither a list of ids nor base64 text");
    if (data->size() != expected) {
      throw EMapError("the layer's data holds " + std::to_string(data->size()) +
                      " cells; the layer has " + std::to_string(expected));
    }
    std::vector<uint32_t> ids;
    ids.reserve(expected);
    for (const json& id : *data) {
      // The type is tested before the value is taken as unsigned. Ids with flip bits fit in 32
      // bits and pass here; TileNumber refuses them later.
      if (id.is_number_unsigned() && id.get<uint64_t>() <= UINT32_MAX) {
        ids.push_back(static_cast<uint32_t>(id.get<uint64_t>()));
      } else if (id.is_number_unsigned() || id.is_number_float()) {
        throw EMapError("tile id " + id.dump() +
                        (id.is_number_unsigned() || std::abs(id.get<double>()) >= 4294967296.0
                             ? " does not fit in 32 bits"
                             : " is not a whole number"));
      } else {
        // Negative numbers, text and null end here. The position counts from 1, so a bad first
        // entry is number 1.
        throw EMapError("tile id number " + std::to_string(ids.size() + 1) +
                        " is not a whole number from 0 up");
      }
    }
    return ids;
  } catch (const EMapError& error) {
    throw EMapError(Where(layer) + ": " + error.what());
  }
}

void ReadLayers(const json& layers, int depth, TTiledMap& map) {
  // The map's own list is depth 0 and each group adds 1, so MaxGroupDepth groups inside one
  // another still pass; the limit bounds the recursion.
  if (depth > MaxGroupDepth) {
    throw EMapError("groups are nested more than " + std::to_string(MaxGroupDepth) + " deep");
  }
  if (!layers.is_array()) throw EMapError("'layers' is not a list");
  for (const json& node : layers) {
    if (!node.is_object()) throw EMapError("a layer is not an object");
    // A hidden layer is left out whatever it holds, as Tiled leaves it out of the picture.
    if (!Flag(node, "visible", true)) continue;
    // Kinds other than the three below, an image layer for one, are passed over without an error.
    const std::string kind = Text(node, "type");
    if (kind == "tilelayer") {
      CheckRoomForLayer(map);
      const int64_t width = Integer(node, "width", Where(node));
      const int64_t height = Integer(node, "height", Where(node));
      // Bounds the size before width * height becomes the expected count, at most 101 × 101 =
      // 10201. Whether it equals the map's size is left to BuildLevel.
      if (width < 1 || height < 1 || width > MaxMapCells || height > MaxMapCells) {
        throw EMapError(Where(node) + " is " + std::to_string(width) + " × " +
                        std::to_string(height) + " cells; at most 101 × 101 fit");
      }
      if (Member(node, "chunks") != nullptr) {
        throw EMapError(Where(node) + ": the data comes in chunks, as an infinite map's");
      }
      map.Layers.push_back({Text(node, "name"), width, height,
                            LayerCells(node, static_cast<size_t>(width * height))});
    } else if (kind == "group") {
      const json* children = Member(node, "layers");
      // A group's layers are added where the group stands, which keeps the bottom-to-top order; a
      // hidden group was skipped above with all it holds.
      if (children != nullptr) ReadLayers(*children, depth + 1, map);
    } else if (kind == "objectgroup") {
      const json* objects = Member(node, "objects");
      if (objects == nullptr || !objects->is_array()) continue;
      for (const json& object : *objects) {
        if (!object.is_object()) continue;
        const std::string name = Text(object, "name");
        // A "start" that is not a point is ignored, while a "finish" of any shape is kept. The
        // layer's visibility counts here, not the object's own.
        if (name == "start" && Flag(object, "point", false)) {
          map.Starts.push_back(
              {Coordinate(object, "x", kStartWhat), Coordinate(object, "y", kStartWhat)});
        } else if (name == "finish") {
          // A rectangle is an object with a size and nothing that makes it another shape.
          const bool shaped =
              Member(object, "gid") != nullptr || Flag(object, "point", false) ||
              Flag(object, "ellipse", false) || Member(object, "polygon") != nullptr ||
              Member(object, "polyline") != nullptr || Member(object, "text") != nullptr;
          // Kept even when it is another shape, so that BuildLevel can tell the map's maker to
          // draw a rectangle.
          map.Finishes.push_back({Coordinate(object, "x", kFinishWhat),
                                  Coordinate(object, "y", kFinishWhat),
                                  Coordinate(object, "width", kFinishWhat),
                                  Coordinate(object, "height", kFinishWhat), !shaped});
        }
      }
    }
  }
}

}  // namespace

TTiledMap ReadTmjMap(std::string_view text, const TTilesetLoader& load_tileset) {
  const json root = ParseJson(text, "the file");
  if (!root.is_object() || Text(root, "type") != "map") {
    throw EMapError("the file is JSON but not a Tiled map (no \"type\": \"map\")");
  }
  TTiledMap map;
  map.Width = Integer(root, "width", "the map");
  map.Height = Integer(root, "height", "the map");
  // Comes before the tilesets and layers, so an unplayable map is refused before any tileset is
  // loaded, and BuildLevel can rely on the size.
  CheckMapGeometry(Text(root, "orientation"), Integer(root, "tilewidth", "the map"),
                   Integer(root, "tileheight", "the map"), Flag(root, "infinite", false), map.Width,
                   map.Height);
  if (const json* tilesets = Member(root, "tilesets")) {
    if (!tilesets->is_array()) throw EMapError("'tilesets' is not a list");
    for (const json& node : *tilesets) {
      if (!node.is_object()) throw EMapError("a tileset is not an object");
      const int64_t first_gid = Integer(node, "firstgid", "a tileset");
      if (first_gid < 1 || first_gid > UINT32_MAX) {
        throw EMapError("a tileset starts at tile id " + std::to_string(first_gid));
      }
      const std::string source = Text(node, "source");
      TTiledTileset tileset =
          source.empty() ? TilesetOf(node, "") : ReadTilesetFile(load_tileset(source), source);
      // Taken from the map's entry for both kinds, since one tileset file can start at different
      // ids in different maps.
      tileset.FirstGid = static_cast<uint32_t>(first_gid);
      map.Tilesets.push_back(std::move(tileset));
    }
  }
  const json* layers = Member(root, "layers");
  if (layers == nullptr) throw EMapError("the map has no layers");
  ReadLayers(*layers, 0, map);
  return map;
}

TTiledTileset ReadTsjTileset(std::string_view text, const std::string& source) {
  const json root = ParseJson(text, "the tileset " + QuotedName(source));
  // An absent "type" is accepted, but one that is present must say "tileset", so a map given as a
  // tileset is refused.
  if (!root.is_object() || (Member(root, "type") != nullptr && Text(root, "type") != "tileset")) {
    throw EMapError("the file " + QuotedName(source) + " is not a Tiled tileset");
  }
  return TilesetOf(root, source);
}

}  // namespace stickpuff::world
