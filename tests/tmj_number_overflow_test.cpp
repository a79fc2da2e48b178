// A JSON map or tileset holding a number beyond any double (1e400) is refused
// like any other bad JSON: one line naming the file. The JSON library reports
// such a number with an exception of its own kind, apart from its syntax
// errors, which once escaped the reader and ended the game.

#include <gtest/gtest.h>

#include <string>

#include "world/level_file.h"

namespace stickpuff::world {
namespace {

std::string MapWith(const std::string& width, const std::string& gid, const std::string& x) {
  return "{\"type\":\"map\", \"orientation\":\"orthogonal\", \"width\":" + width +
         ", \"height\":1, \"tilewidth\":32, \"tileheight\":32, \"tilesets\":[{\"firstgid\":1, "
         "\"source\":\"tiles.tsj\"}], \"layers\":[{\"type\":\"tilelayer\", \"width\":1, "
         "\"height\":1, \"data\":[" +
         gid +
         "]}, {\"type\":\"objectgroup\", \"objects\":[{\"name\":\"start\", \"point\":true, "
         "\"x\":" +
         x + ", \"y\":0}]}]}";
}

const std::string GoodTileset = "{\"tilewidth\":32, \"tileheight\":32, \"tilecount\":60}";

TEST(TmjNumberOverflowTest, AMapWithANumberBeyondAnyDoubleIsRefusedInOneLine) {
  const struct {
    const char* what;
    std::string map;
    std::string tileset;
    std::string message;
  } cases[] = {
      {"map width", MapWith("1e400", "1", "0"), GoodTileset,
       "huge.tmj: the file is not valid JSON: number overflow parsing '1e400'"},
      {"tile id", MapWith("1", "-1E+999", "0"), GoodTileset,
       "huge.tmj: the file is not valid JSON: number overflow parsing '-1E+999'"},
      {"start x", MapWith("1", "1", "2e308"), GoodTileset,
       "huge.tmj: the file is not valid JSON: number overflow parsing '2e308'"},
      {"tileset file", MapWith("1", "1", "0"), "{\"tilewidth\":32e999}",
       "huge.tmj: the tileset 'tiles.tsj' is not valid JSON: number overflow parsing '32e999'"},
  };
  for (const auto& c : cases) {
    const std::string tileset = c.tileset;
    try {
      ReadLevelText(c.map, "huge.tmj", "huge", [&tileset](const std::string&) { return tileset; });
      ADD_FAILURE() << c.what << ": the map was read";
    } catch (const ELevelError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.what;
    }
  }
  // The same map with ordinary numbers is read, so the cases fail only for their number.
  EXPECT_EQ(ReadLevelText(MapWith("1", "5", "16"), "huge.tmj", "huge",
                          [](const std::string&) { return GoodTileset; })
                .Cells[0][0],
            4);
}

}  // namespace
}  // namespace stickpuff::world
