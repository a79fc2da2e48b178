// How many tile layers a map may hold: every visible one is decoded whole
// before they merge, so a map of more than MaxTileLayers visible layers is
// refused in both formats, while hidden layers, never decoded, do not count.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "world/level_file.h"
#include "world/map_formats.h"

namespace stickpuff::world {
namespace {

std::string NoTilesetFile(const std::string& source) {
  throw EMapError("no tileset file " + source + " in this test");
}

// The global id layer `i` of a 1 × 1 map puts in its cell: a different tile
// from the layer before, so that the merged cell tells which layer came last.
uint32_t GidOfLayer(size_t i) {
  return 1 + static_cast<uint32_t>(i % 60);
}

// A 1 × 1 map of `visible` tile layers and then `hidden` hidden ones, each
// hidden one with a tile of its own.
std::string TmxMap(size_t visible, size_t hidden) {
  std::string text =
      "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"32\" "
      "tileheight=\"32\"><tileset firstgid=\"1\" tilewidth=\"32\" tileheight=\"32\" "
      "tilecount=\"60\"/>";
  for (size_t i = 0; i < visible + hidden; ++i) {
    text += std::string("<layer width=\"1\" height=\"1\"") +
            (i >= visible ? " visible=\"0\"" : "") + "><data encoding=\"csv\">" +
            std::to_string(GidOfLayer(i)) + "</data></layer>";
  }
  return text + "</map>";
}

std::string TmjMap(size_t visible, size_t hidden) {
  std::string text =
      "{\"type\":\"map\", \"orientation\":\"orthogonal\", \"width\":1, \"height\":1, "
      "\"tilewidth\":32, \"tileheight\":32, \"tilesets\":[{\"firstgid\":1, \"tilewidth\":32, "
      "\"tileheight\":32, \"tilecount\":60}], \"layers\":[";
  for (size_t i = 0; i < visible + hidden; ++i) {
    text += std::string(i ? "," : "") + "{\"type\":\"tilelayer\", \"width\":1, \"height\":1, " +
            "\"visible\":" + (i >= visible ? "false" : "true") + ", \"data\":[" +
            std::to_string(GidOfLayer(i)) + "]}";
  }
  return text + "]}";
}

struct TLimitCase {
  const char* Name;
  std::string (*Map)(size_t visible, size_t hidden);
  const char* FileName;
};

void PrintTo(const TLimitCase& c, std::ostream* out) {
  *out << c.FileName;
}

class MapLayerLimitTest : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(MapLayerLimitTest, AsManyVisibleLayersAsAllowedMergeAndHiddenOnesDoNotCount) {
  const TLimitCase& c = GetParam();
  const TLevel level =
      ReadLevelText(c.Map(MaxTileLayers, 2 * MaxTileLayers), c.FileName, "many", NoTilesetFile);
  EXPECT_EQ(level.Cells[0][0], static_cast<int32_t>(GidOfLayer(MaxTileLayers - 1) - 1))
      << "the last visible layer's tile";
}

TEST_P(MapLayerLimitTest, OneVisibleLayerMoreIsRefusedNamingTheLimit) {
  const TLimitCase& c = GetParam();
  try {
    ReadLevelText(c.Map(MaxTileLayers + 1, 0), c.FileName, "too many", NoTilesetFile);
    FAIL() << "a map of " << MaxTileLayers + 1 << " visible tile layers was read";
  } catch (const ELevelError& error) {
    EXPECT_EQ(std::string(error.what()), std::string(c.FileName) +
                                             ": the map has more than 256 visible tile layers; "
                                             "merge some of them in Tiled");
  }
}

INSTANTIATE_TEST_SUITE_P(BothFormats, MapLayerLimitTest,
                         ::testing::Values(TLimitCase{"Tmx", TmxMap, "many.tmx"},
                                           TLimitCase{"Tmj", TmjMap, "many.tmj"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace stickpuff::world
