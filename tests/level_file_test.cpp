// Reading levels from Tiled maps: every layer format, the merge of layers, the
// start point, external tilesets, and every way a map can be wrong.
#include "world/level_file.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_gate.h"
#include "support/device_names.h"
#include "support/run_program.h"
#include "world/level_digest.h"

namespace stickpuff::world {
namespace {

namespace fs = std::filesystem;

// ---- map text for the tests ------------------------------------------------------

std::string Base64(const std::vector<unsigned char>& bytes) {
  // The length sodium gives counts the padding and a closing zero. The 48 bytes of a 12-cell layer
  // need 64 characters, so 65 are reserved here and the last is cut off below.
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

// A layer's binary form is four bytes for each cell, lowest byte first, on whatever machine the
// test runs: gid 4 becomes 04 00 00 00. The shifts take the bytes out by value, so the host's own
// byte order plays no part.
std::vector<unsigned char> LittleEndian(const std::vector<uint32_t>& gids) {
  std::vector<unsigned char> bytes;
  for (uint32_t gid : gids) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<unsigned char>(gid >> shift));
  }
  return bytes;
}

// zlib's own deflate, with a zlib (15) or gzip (15 + 16) wrapper.
std::vector<unsigned char> Deflate(const std::vector<unsigned char>& bytes, int window_bits) {
  // Zeroed so that zalloc, zfree and opaque are null, which makes zlib use its own allocator.
  // deflateInit2 reads these fields, so they must be set before it.
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The single deflate call below can only return Z_STREAM_END if all of the output fits at once.
  // deflateBound gives the worst case for the stream as initialised, so it has to come after
  // deflateInit2; the 32 bytes are room to spare.
  std::vector<unsigned char> out(deflateBound(&stream, bytes.size()) + 32);
  // zlib declares its input pointer without const by default, though deflate does not write
  // through it.
  stream.next_in = const_cast<unsigned char*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  // total_out is the true length, wrapper included. It is read while the stream is still open,
  // before deflateEnd releases its state.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// How a layer's cells are written out. TileElements exists only in the XML form: TmjLayer has no
// branch for it, so tests that go through both forms leave it out there.
enum class TFormat { Csv, Base64, Zlib, Gzip, TileElements };

// Writes the cells row by row with a line break after each full row and no comma after the last
// cell, which also makes the result valid inside a JSON array. For kSmall at width 4 the text ends
// in a line "4,4,4,4"; the fault table searches for exactly that text to damage the bottom row.
std::string CsvOf(const std::vector<uint32_t>& gids, size_t width) {
  std::string text;
  for (size_t i = 0; i < gids.size(); ++i) {
    text += std::to_string(gids[i]);
    if (i + 1 < gids.size()) text += (i + 1) % width == 0 ? ",\n" : ",";
  }
  return text;
}

// Any format other than Zlib and Gzip gives the uncompressed bytes in base64. The fault table also
// calls this to find a layer's data inside a finished map, which works because the same cells
// always give the same text within one run.
std::string Base64Of(const std::vector<uint32_t>& gids, TFormat format) {
  const std::vector<unsigned char> raw = LittleEndian(gids);
  if (format == TFormat::Zlib) return Base64(Deflate(raw, 15));
  if (format == TFormat::Gzip) return Base64(Deflate(raw, 15 + 16));
  return Base64(raw);
}

// An empty name means uncompressed. TmxLayer then leaves the compression attribute out, while
// TmjLayer writes it as an empty string, so the two map forms put the two spellings to the reader.
const char* CompressionName(TFormat format) {
  return format == TFormat::Zlib ? "zlib" : format == TFormat::Gzip ? "gzip" : "";
}

// One tile layer as a test describes it. The gids run from the top left, row by row; 0 is an empty
// cell and, with the tileset starting at id 1, any other gid is the tile number plus one, so gid 4
// is read as tile 3.
struct TLayerText {
  std::string name;
  std::vector<uint32_t> gids;
  TFormat format = TFormat::Csv;
  bool visible = true;
};

// Width and height are written as given and not compared with the number of gids, so a test must
// pass a list that fits unless a mismatch is what it wants.
std::string TmxLayer(const TLayerText& layer, int width, int height) {
  std::string data;
  switch (layer.format) {
    case TFormat::Csv:
      data = "<data encoding=\"csv\">\n" + CsvOf(layer.gids, width) + "\n</data>";
      break;
    case TFormat::TileElements:
      data = "<data>";
      // An empty cell is a tile element without a gid, so the reader has to count elements and not
      // just those that carry an id, or later cells would move to the left.
      for (uint32_t gid : layer.gids)
        data += gid != 0 ? "<tile gid=\"" + std::to_string(gid) + "\"/>" : "<tile/>";
      data += "</data>";
      break;
    // The three base64 forms share this branch. The line breaks and spaces put around the data
    // mean that the reader has to pass over white space before and after it.
    default:
      data = std::string("<data encoding=\"base64\"") +
             (*CompressionName(layer.format) != 0
                  ? std::string(" compression=\"") + CompressionName(layer.format) + "\""
                  : "") +
             ">\n   " + Base64Of(layer.gids, layer.format) + "\n  </data>";
  }
  // The visible attribute is written only for a hidden layer, so every visible one also tests that
  // a missing attribute means visible.
  return " <layer name=\"" + layer.name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\"" + (layer.visible ? "" : " visible=\"0\"") + ">\n  " + data +
         "\n </layer>\n";
}

// Starts at id 1 and holds 60 tiles, so the valid gids are 1 to 60. The fault table relies on this
// when it uses 61 as the first id outside.
const std::string kEmbeddedTileset =
    " <tileset firstgid=\"1\" name=\"stickpuff-tiles\" tilewidth=\"32\" tileheight=\"32\" "
    "tilecount=\"60\" columns=\"10\"><image source=\"stickpuff-tiles.png\" width=\"320\" "
    "height=\"200\"/></tileset>\n";

// Builds a whole XML map. An empty objects string leaves the object group out, and an empty
// tileset string makes a map with no tileset at all. The order of the map element's attributes
// matters to the fault tests: height followed by tilewidth occurs only there, so replacing that
// text changes the map's size and not a layer's.
std::string Tmx(int width, int height, const std::vector<TLayerText>& layers,
                const std::string& objects = "", const std::string& tileset = kEmbeddedTileset) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
      "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
      std::to_string(width) + "\" height=\"" + std::to_string(height) +
      "\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\">\n" + tileset;
  for (const TLayerText& layer : layers) text += TmxLayer(layer, width, height);
  if (!objects.empty()) text += " <objectgroup name=\"Objects\">" + objects + "</objectgroup>\n";
  return text + "</map>\n";
}

// The coordinates are text rather than numbers so that a test can choose the spelling, such as
// "1.485e2", or a value no double can hold, such as "1e999".
std::string TmxStart(const std::string& x, const std::string& y) {
  return "<object id=\"1\" name=\"start\" x=\"" + x + "\" y=\"" + y + "\"><point/></object>";
}

// The JSON twin of TmxLayer. CSV cells become a plain array of numbers, with no encoding key; the
// other formats become a base64 string with its encoding and compression named.
std::string TmjLayer(const TLayerText& layer, int width, int height) {
  std::string data;
  if (layer.format == TFormat::Csv) {
    data = "\"data\": [" + CsvOf(layer.gids, width) + "]";
  } else {
    data = "\"encoding\": \"base64\", \"compression\": \"" +
           std::string(CompressionName(layer.format)) + "\", \"data\": \"" +
           Base64Of(layer.gids, layer.format) + "\"";
  }
  return "{\"type\": \"tilelayer\", \"name\": \"" + layer.name +
         "\", \"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
         ", \"visible\": " + (layer.visible ? "true" : "false") + ", " + data + "}";
}

// The JSON twin of Tmx, always with the 60-tile tileset. Objects and groups are entries of the
// same layers array in this form, so extra_layers takes them as ready JSON and they follow the
// tile layers.
std::string Tmj(int width, int height, const std::vector<TLayerText>& layers,
                const std::string& extra_layers = "") {
  std::string text =
      "{\"type\": \"map\", \"version\": \"1.8\", \"orientation\": \"orthogonal\", "
      "\"width\": " +
      std::to_string(width) + ", \"height\": " + std::to_string(height) +
      ", \"tilewidth\": 32, \"tileheight\": 32, \"infinite\": false, "
      "\"tilesets\": [{\"firstgid\": 1, \"name\": \"stickpuff-tiles\", "
      "\"tilewidth\": 32, \"tileheight\": 32, \"tilecount\": 60, \"columns\": 10, "
      "\"image\": \"stickpuff-tiles.png\"}], \"layers\": [";
  for (size_t i = 0; i < layers.size(); ++i) {
    text += (i > 0 ? ", " : "") + TmjLayer(layers[i], width, height);
  }
  // JSON allows no stray comma, so one is put in only when a tile layer stands before the extra
  // entries.
  if (!extra_layers.empty()) text += (layers.empty() ? "" : ", ") + extra_layers;
  return text + "]}";
}

// For maps given as text, where there is no folder to look in: asking for any external tileset is
// an error. The message carries the source, which is how the fault table's "gone.tsx" row finds it
// again.
TTilesetLoader NoFiles() {
  return [](const std::string& source) -> std::string {
    throw EMapError("the tileset '" + source + "' cannot be found");
  };
}

// The name "test.map" stands in for a path. The fault test expects it at the start of each
// message.
TLevel Read(const std::string& text) {
  return ReadLevelText(text, "test.map", "test", NoFiles());
}

// A 4 × 3 map: a floor of blocks (tile 3, id 4) on the bottom row, a hill piece
// (tile 1) above its left end.
const std::vector<uint32_t> kSmall = {0, 0, 0, 0,  //
                                      2, 0, 0, 0,  //
                                      4, 4, 4, 4};

// Cells are indexed by column and then row, so the gid 2 at index 4 of kSmall, column 0 of row 1,
// is tile 1 in Cells[0][1]. The caller's text in how tells which format failed.
void ExpectSmallLevel(const TLevel& level, const std::string& how) {
  EXPECT_EQ(level.Cells[0][1], 1) << how;
  for (int column = 0; column < 4; ++column) EXPECT_EQ(level.Cells[column][2], 3) << how;
  // Counts the whole map and not just the 4 × 3 corner: one hill piece and four floor blocks make
  // 5. A cell put outside the drawn part, or a row read twice, would pass the checks above but not
  // this one.
  int solid = 0;
  for (const auto& column : level.Cells)
    for (int32_t cell : column) solid += cell != 0;
  EXPECT_EQ(solid, 5) << how << ": the rest of the 101 × 101 map is empty";
}

// ---- what a good map gives ---------------------------------------------------------

TEST(LevelFile, EveryLayerFormatOfBothFormatsReadsTheSameCells) {
  const struct {
    TFormat format;
    const char* name;
  } formats[] = {{TFormat::Csv, "CSV"},
                 {TFormat::Base64, "base64"},
                 {TFormat::Zlib, "base64 + zlib"},
                 {TFormat::Gzip, "base64 + gzip"},
                 {TFormat::TileElements, "<tile> elements"}};
  for (const auto& f : formats) {
    ExpectSmallLevel(Read(Tmx(4, 3, {{"Ground", kSmall, f.format}})),
                     std::string(".tmx, ") + f.name);
    if (f.format != TFormat::TileElements) {
      ExpectSmallLevel(Read(Tmj(4, 3, {{"Ground", kSmall, f.format}})),
                       std::string(".tmj, ") + f.name);
    }
  }
}

// Gids 4 and 3 are tiles 3 and 2. Column 1 is filled in both visible layers and so shows which
// wins; column 3 is filled only in the hidden layer. That layer comes last, so if it were read it
// would win in all four columns.
TEST(LevelFile, LaterVisibleLayersWinCellByCellAndHiddenOnesAreLeftOut) {
  const std::vector<uint32_t> below = {4, 4, 0, 0};
  const std::vector<uint32_t> above = {0, 3, 3, 0};
  const std::vector<uint32_t> hidden = {6, 6, 6, 6};
  for (const std::string& text :
       {Tmx(4, 1, {{"below", below}, {"above", above}, {"hidden", hidden, TFormat::Csv, false}}),
        Tmj(4, 1, {{"below", below}, {"above", above}, {"hidden", hidden, TFormat::Csv, false}})}) {
    const TLevel level = Read(text);
    EXPECT_EQ(level.Cells[0][0], 3) << "nothing above: the lower layer shows";
    EXPECT_EQ(level.Cells[1][0], 2) << "the later layer wins";
    EXPECT_EQ(level.Cells[2][0], 2);
    EXPECT_EQ(level.Cells[3][0], 0) << "a hidden layer is left out";
  }
}

// The layer inside the hidden group is itself marked visible, so it is dropped only if the group's
// own visibility is obeyed. If it were read, both columns would hold tile 5 in place of 3 and 1.
TEST(LevelFile, GroupsAreFollowedUnlessHidden) {
  const std::string group = "<group name=\"g\">" + TmxLayer({"inner", {0, 2}}, 2, 1) + "</group>" +
                            "<group name=\"off\" visible=\"0\">" +
                            TmxLayer({"gone", {6, 6}}, 2, 1) + "</group>";
  const std::string text = Tmx(2, 1, {{"base", {4, 4}}});
  // The closing tag is cut off and put back after the groups, which makes them the map's last
  // layers. In column 0 the inner layer is empty, so the base layer's tile 3 stays.
  const TLevel level = Read(text.substr(0, text.find("</map>")) + group + "</map>");
  EXPECT_EQ(level.Cells[0][0], 3);
  EXPECT_EQ(level.Cells[1][0], 1) << "the group's layer comes after the base layer";

  const TLevel json = Read(Tmj(2, 1, {{"base", {4, 4}}},
                               "{\"type\": \"group\", \"name\": \"g\", \"layers\": [" +
                                   TmjLayer({"inner", {0, 2}}, 2, 1) + "]}"));
  EXPECT_EQ(json.Cells[1][0], 1);
}

// All cells empty, 8 × 32 = 256 pixels wide and 6 × 32 = 192 high: larger than the 4 × 3 map, to
// give the start and finish tests room.
const std::vector<uint32_t> kEmpty8x6(8 * 6);

// The start is the rounded point less 48 in each direction. A tie goes to the even neighbour:
// 148.5 becomes 148 and gives 100, while 149.5 becomes 150 and gives 102. Near the left or top
// edge the result may be negative, as 0 gives -48.
TEST(LevelFile, TheStartPointPutsTheFeetOnItRoundingTiesToEven) {
  const struct {
    const char* x;
    const char* y;
    // A map without a start point also gives 100, 100, so it is the rows with other results that
    // prove the point was read.
    int32_t start_x, start_y;
  } cases[] = {
      {"148", "148", 100, 100},        {"48", "48", 0, 0},           {"148.5", "147.5", 100, 100},
      {"149.5", "148.5", 102, 100},    {"150.49", "96.51", 102, 49}, {"0", "96", -48, 48},
      {"256", "192", 208, 144},         // on the map's bottom-right corner: still on the map
      {"1.485e2", "14.8E1", 100, 100},  // exponent forms, which Tiled may write
  };
  for (const auto& c : cases) {
    const TLevel level = Read(Tmx(8, 6, {{"Ground", kEmpty8x6}}, TmxStart(c.x, c.y)));
    EXPECT_EQ(level.StartX, c.start_x) << c.x;
    EXPECT_EQ(level.StartY, c.start_y) << c.y;
    // The same spelling goes into the JSON without quotes, so each one in the table must be a
    // valid JSON number as well.
    const std::string json_start = std::string(
                                       "{\"type\": \"objectgroup\", \"name\": \"o\", "
                                       "\"objects\": [{\"name\": \"start\", \"point\": "
                                       "true, \"x\": ") +
                                   c.x + ", \"y\": " + c.y + "}]}";
    const TLevel json = Read(Tmj(8, 6, {{"Ground", kEmpty8x6}}, json_start));
    EXPECT_EQ(json.StartX, c.start_x) << c.x;
    EXPECT_EQ(json.StartY, c.start_y) << c.y;
  }
  // Neither object counts: the first has the right name but is a rectangle, the second is a point
  // with another name. The start therefore stays at its default.
  const TLevel without = Read(Tmx(4, 3, {{"Ground", kSmall}},
                                  "<object name=\"start\" x=\"10\" y=\"10\" width=\"5\" "
                                  "height=\"5\"/><object name=\"flag\" x=\"10\" y=\"10\"><point/>"
                                  "</object>"));
  EXPECT_EQ(without.StartX, 100) << "only a point named start moves the start";
  EXPECT_EQ(without.StartY, 100);
}

TEST(LevelFile, AnExternalTilesetIsReadBesideTheMap) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  // Clearing it first removes what an interrupted run with the same id may have left.
  const fs::path dir =
      fs::temp_directory_path() / ("stickpuff-level-file-" + std::to_string(test::ProcessId()));
  fs::remove_all(dir);
  fs::create_directories(dir / "maps");
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before anything reads it.
  const auto write = [](const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  write(dir / "tiles.tsx",
        "<?xml version=\"1.0\"?><tileset name=\"t\" tilewidth=\"32\" tileheight=\"32\" "
        "tilecount=\"60\" columns=\"10\"/>");
  // Well formed, but its tiles are 16 pixels wide and high, so the map that uses it must be
  // refused with that size in the message. It also takes the reader through the JSON form of a
  // tileset.
  write(dir / "small.tsj",
        "{\"type\": \"tileset\", \"tilewidth\": 16, \"tileheight\": 16, "
        "\"tilecount\": 4}");
  // The source is relative to the folder of the map, not to the working directory: from maps,
  // "../tiles.tsx" leads to the file written one folder up.
  const auto map_using = [&](const std::string& source) {
    return Tmx(4, 3, {{"Ground", kSmall}}, "",
               " <tileset firstgid=\"1\" source=\"" + source + "\"/>\n");
  };
  write(dir / "maps" / "good.tmx", map_using("../tiles.tsx"));
  write(dir / "maps" / "small.tmx", map_using("../small.tsj"));
  write(dir / "maps" / "missing.tmx", map_using("nowhere.tsx"));
  write(dir / "maps" / "device.tmx", map_using("/dev/zero"));

  const TLevel level = ReadLevelFile(dir / "maps" / "good.tmx", platform::SystemFileGate());
  ExpectSmallLevel(level, "an external .tsx");
  EXPECT_EQ(level.Name, "good") << "named after the file";
  std::vector<std::pair<const char*, const char*>> faults = {{"small.tmx", "16 × 16"},
                                                             {"missing.tmx", "nowhere.tsx"}};
  // A device that never ends, where the system has one at the path the map
  // names (Windows has no /dev/zero).
  std::error_code no_device;
  // Joining an absolute path to a folder drops the folder on systems with POSIX paths, so this
  // asks about /dev/zero itself. The error_code form returns false where the path does not exist,
  // instead of throwing.
  if (fs::is_character_file(dir / "maps" / "/dev/zero", no_device)) {
    faults.push_back({"device.tmx", "not a plain file"});
  }
  for (const auto& [file, words] : faults) {
    try {
      ReadLevelFile(dir / "maps" / file, platform::SystemFileGate());
      ADD_FAILURE() << file << " was read";
    } catch (const ELevelError& error) {
      const std::string message = error.what();
      // Searching backwards from position 0 can match only at the very start, so this is a
      // starts-with test. The message must open with the map's path even where the fault lies in
      // its tileset.
      EXPECT_EQ(message.rfind((dir / "maps" / file).string() + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(words), std::string::npos) << message;
    }
  }
  fs::remove_all(dir);
}

// The attributes follow the name, and inside is for a child element such as <point/> or
// <ellipse/>, which turns the object into another shape.
std::string TmxFinish(const std::string& attributes, const std::string& inside = "") {
  return "<object id=\"2\" name=\"finish\" " + attributes + ">" + inside + "</object>";
}

TEST(LevelFile, TheFinishIsTheRectangleNamedSoInWholeMapPixels) {
  const struct {
    const char* tmx;   // the object's attributes in XML
    const char* json;  // and in JSON
    std::optional<engine::TRect> finish;
  } cases[] = {
      {"x=\"96\" y=\"0\" width=\"32\" height=\"96\"",
       "\"x\": 96, \"y\": 0, \"width\": 32, \"height\": 96", engine::TRect{96, 0, 128, 96}},
      // Edges round to whole pixels, ties to even.
      {"x=\"96.5\" y=\"0.4\" width=\"32\" height=\"95.2\"",
       "\"x\": 96.5, \"y\": 0.4, \"width\": 32, \"height\": 95.2", engine::TRect{96, 0, 128, 96}},
      // Tiled leaves out x and y of 0.
      {"width=\"256\" height=\"192\"", "\"width\": 256, \"height\": 192",
       engine::TRect{0, 0, 256, 192}},
      // Another name is the editor's business.
      {"x=\"0\" y=\"0\" width=\"32\" height=\"32\" name=\"goal\"", nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string tmx_object = TmxFinish(c.tmx);
    // This row brings its own name attribute. TmxFinish would add a second one, and an element
    // with the same attribute twice is not well-formed XML.
    if (!c.finish) tmx_object = "<object id=\"2\" " + std::string(c.tmx) + "/>";
    EXPECT_EQ(Read(Tmx(8, 6, {{"Ground", kEmpty8x6}}, tmx_object)).Finish, c.finish) << c.tmx;
    if (c.json == nullptr) continue;
    const std::string json_finish =
        std::string("{\"type\": \"objectgroup\", \"name\": \"o\", \"objects\": [{\"name\": ") +
        "\"finish\", " + c.json + "}]}";
    EXPECT_EQ(Read(Tmj(8, 6, {{"Ground", kEmpty8x6}}, json_finish)).Finish, c.finish) << c.json;
  }
  EXPECT_FALSE(Read(Tmx(8, 6, {{"Ground", kEmpty8x6}})).Finish.has_value());
}

// A map names its tileset freely. On Windows these names are devices wherever
// they stand (reading CONIN$ would wait on the console for ever, NUL read as
// an empty file): each is refused in the one line of any bad map, before
// anything is opened to read, and the system's gate says so. Elsewhere they
// are names like any other, and the files they name are read.
TEST(LevelFile, AMapCannotNameAWindowsDevice) {
  const fs::path dir =
      fs::temp_directory_path() / ("stickpuff-device-names-" + std::to_string(test::ProcessId()));
  fs::remove_all(dir);
  fs::create_directories(dir / "maps" / "sub");
  // The names come bare and with an extension, in both cases, and in the map's folder, below it
  // and above it, so that a check of only the whole source string would miss some.
  const char* const kSources[] = {"CON",    "con.tsx",      "NUL",        "NUL.tsj",
                                  "COM1",   "sub/COM1.tsx", "LPT1",       "../lpt1.tsx",
                                  "CONIN$", "sub/CON",      "sub/NUL.tsx"};
  const bool windows = test::FileNamesHoldDevices();
  if (!windows) {
    // Plain files of those names, to be read. (Made on Windows, they would be
    // written to the devices.)
    for (const char* source : kSources) {
      std::ofstream(dir / "maps" / source, std::ios::binary)
          << "<?xml version=\"1.0\"?><tileset name=\"t\" tilewidth=\"32\" tileheight=\"32\" "
             "tilecount=\"60\" columns=\"10\"/>";
    }
  }
  for (const char* source : kSources) {
    SCOPED_TRACE(source);
    const fs::path map = dir / "maps" / "uses-device.tmx";
    // The one map file is written anew for each source, and its stream closes at the end of the
    // statement, before ReadLevelFile opens it.
    std::ofstream(map, std::ios::binary)
        << Tmx(4, 3, {{"Ground", kSmall}}, "",
               std::string(" <tileset firstgid=\"1\" source=\"") + source + "\"/>\n");
    // Asks the gate about the path that the source leads to from the map's folder. It must refuse
    // exactly when the system has such devices; its reason is printed if the two disagree.
    const std::optional<std::string> refusal =
        platform::SystemFileGate().Refusal(dir / "maps" / source);
    EXPECT_EQ(refusal.has_value(), windows) << refusal.value_or("");
    try {
      const TLevel level = ReadLevelFile(map, platform::SystemFileGate());
      // Reached only when nothing was thrown, which is right only where these are ordinary names.
      // The catch below makes the opposite claim, so either outcome is checked on every system.
      EXPECT_FALSE(windows) << "read";
      ExpectSmallLevel(level, "a tileset of that name on a system without such devices");
    } catch (const ELevelError& error) {
      const std::string message = error.what();
      EXPECT_TRUE(windows) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
      EXPECT_EQ(message.rfind(map.string() + ": the tileset '" + source + "' (", 0), 0u) << message;
      EXPECT_NE(message.find("device"), std::string::npos) << message;
    }
  }
  fs::remove_all(dir);
}

// Each copy differs from the drawn level in one thing, so a digest that changes, or fails to,
// points to that field alone.
TEST(LevelFile, TheFingerprintFollowsTheCellsAndTheStartNotTheName) {
  TLevel drawn = Read(Tmx(4, 3, {{"Ground", kSmall}}));
  TLevel renamed = drawn;
  renamed.Name = "other";
  EXPECT_EQ(LevelDigest(drawn), LevelDigest(renamed));
  EXPECT_EQ(LevelDigest(drawn).size(), 64u);
  TLevel moved = drawn;
  moved.StartX += 1;
  EXPECT_NE(LevelDigest(drawn), LevelDigest(moved));
  TLevel changed = drawn;
  // The last cell of the 101 × 101 map, far outside the 4 × 3 that was drawn: the digest has to
  // cover the whole map.
  changed.Cells[100][100] = 1;
  EXPECT_NE(LevelDigest(drawn), LevelDigest(changed));
}

// ---- what a bad map gives ------------------------------------------------------------

// A zlib stream of 100,000 zero bytes: far more than a 4 × 3 layer holds.
std::string InflatingTooFar() {
  // The layer needs 12 × 4 = 48 bytes. Zeros compress to very little, so the size of the stored
  // data gives no warning and the reader has to stop by what comes out.
  return Base64(Deflate(std::vector<unsigned char>(100000), 15));
}

// Changes the first match only. A pattern that is not found fails the test, because the map would
// otherwise stay good and its row would test nothing; the second check keeps replace from throwing
// on a position past the end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(LevelFile, EveryFaultEndsInOneLineNamingTheFile) {
  const std::string good_tmx = Tmx(4, 3, {{"Ground", kSmall}});
  const std::string good_tmj = Tmj(4, 3, {{"Ground", kSmall}});
  const std::string zlib_tmx = Tmx(4, 3, {{"Ground", kSmall, TFormat::Zlib}});
  const std::string b64_tmx = Tmx(4, 3, {{"Ground", kSmall, TFormat::Base64}});
  std::vector<uint32_t> flipped = kSmall;
  // Tiled keeps a tile's flips in the top bits of its gid. Index 8 in rows of four is column 0 of
  // row 2, index 9 is column 1 and index 11 column 3, the places the expected messages name.
  flipped[8] |= 0x80000000u;
  std::vector<uint32_t> outside = kSmall;
  outside[9] = 61;  // the tileset holds ids 1 to 60
  std::vector<uint32_t> rotated = kSmall;
  rotated[11] |= 0x20000000u;
  // Many rows stand just past a limit: 102 columns where 101 fit, 4294967296 where a 32-bit id
  // ends at 4294967295, a start at 129 on a map 4 × 32 = 128 pixels wide, a finish whose right
  // edge is 100 + 29 = 129. Taking "AAAA" out of the base64 text removes three bytes and leaves
  // 45, which is no whole number of four-byte cells.
  const struct {
    std::string text;
    const char* words;  // the message says this
  } cases[] = {
      {"", "empty"},
      {"just words", "neither"},
      {good_tmx.substr(0, good_tmx.size() / 2), "not well-formed XML"},
      {good_tmj.substr(0, good_tmj.size() / 2), "not valid JSON"},
      {"<?xml version=\"1.0\"?><svg/>", "not a Tiled map"},
      {"{\"type\": \"tileset\"}", "not a Tiled map"},
      {Replaced(good_tmx, "orthogonal", "isometric"), "orthogonal"},
      {Replaced(good_tmj, "\"orthogonal\"", "\"hexagonal\""), "orthogonal"},
      {Replaced(good_tmx, "tilewidth=\"32\" tileheight=\"32\" infinite",
                "tilewidth=\"16\" tileheight=\"16\" infinite"),
       "16 × 16"},
      {Replaced(good_tmx, "infinite=\"0\"", "infinite=\"1\""), "infinite"},
      {Replaced(good_tmj, "\"infinite\": false", "\"infinite\": true"), "infinite"},
      {Tmx(102, 1, {{"Ground", std::vector<uint32_t>(102)}}), "102 × 1"},
      {Replaced(good_tmx, "width=\"4\" height=\"3\" tilewidth",
                "width=\"-4\" height=\"3\" tilewidth"),
       "-4 × 3"},
      {Replaced(good_tmx, "width=\"4\" height=\"3\" tilewidth",
                "width=\"99999999999999999999\" height=\"3\" tilewidth"),
       "does not fit"},
      {Replaced(good_tmj, "\"width\": 4,", "\"width\": 1e300,"), "does not fit"},
      {Replaced(good_tmx, "4,4,4,4", "4,4,4"), "holds 11 cells; the layer has 12"},
      {Replaced(good_tmx, "4,4,4,4", "4,4,4,4,4"), "more than 12"},
      {Replaced(good_tmj, "4,4,4,4", "4,4,4,4,4"), "holds 13 cells"},
      {Replaced(good_tmx, "4,4,4,4", "4,4,x,4"), "not a whole number"},
      {Replaced(good_tmx, "4,4,4,4", "4,4,4294967296,4"), "does not fit"},
      {Replaced(good_tmj, "4,4,4,4", "4,4,4294967296,4"), "does not fit"},
      {Replaced(b64_tmx, "AAAA", "A*AA"), "base64 data is damaged"},
      {Replaced(b64_tmx, "AAAA", ""), "cells"},
      {Replaced(zlib_tmx, "compression=\"zlib\"", "compression=\"zstd\""), "choose CSV or Base64"},
      {Replaced(zlib_tmx, "compression=\"zlib\"", "compression=\"lzma\""), "'lzma' is unknown"},
      {Replaced(zlib_tmx, Base64Of(kSmall, TFormat::Zlib), InflatingTooFar()),
       "inflates to more than its 12 cells"},
      {Replaced(zlib_tmx, Base64Of(kSmall, TFormat::Zlib),
                Base64Of(kSmall, TFormat::Zlib).substr(0, 8)),
       "zlib data"},
      {Tmx(4, 3, {{"Ground", flipped}}), "column 0, row 2 of layer 'Ground' is flipped or rotated"},
      {Tmx(4, 3, {{"Ground", rotated}}), "column 3, row 2 of layer 'Ground' is flipped"},
      {Tmx(4, 3, {{"Ground", outside}}),
       "tile id 61 at column 1, row 2 of layer 'Ground' is in no tileset"},
      {Tmx(4, 3, {{"Ground", kSmall}}, "", ""), "tile id 2 at column 0, row 1"},
      {Tmx(4, 3, {{"Ground", kSmall}}, "", " <tileset firstgid=\"1\" source=\"gone.tsx\"/>\n"),
       "gone.tsx"},
      {Tmx(4, 3, {{"Ground", kSmall}}, TmxStart("129", "10")), "start point's x lies outside"},
      {Tmx(4, 3, {{"Ground", kSmall}}, TmxStart("10", "-1")), "start point's y lies outside"},
      {Tmx(4, 3, {{"Ground", kSmall}}, TmxStart("10", "1e999")), "not a number"},
      {Tmx(4, 3, {{"Ground", kSmall}}, TmxStart("10", "20") + TmxStart("30", "20")),
       "2 start points"},
      {Tmj(4, 3, {{"Bad\\nname", flipped}}), "layer 'Bad?name'"},
      {Tmx(4, 3, {{"Ground", kSmall}}, TmxFinish("x=\"10\" y=\"10\"", "<point/>")),
       "'finish' is not a rectangle"},
      {Tmx(4, 3, {{"Ground", kSmall}},
           TmxFinish("x=\"10\" y=\"10\" width=\"5\" height=\"5\"", "<ellipse/>")),
       "'finish' is not a rectangle"},
      {Tmx(4, 3, {{"Ground", kSmall}},
           TmxFinish("gid=\"4\" x=\"0\" y=\"32\" width=\"32\" "
                     "height=\"32\"")),
       "'finish' is not a rectangle"},
      {Tmj(4, 3, {{"Ground", kSmall}},
           "{\"type\": \"objectgroup\", \"objects\": [{\"name\": \"finish\", \"x\": 1, "
           "\"y\": 1, \"width\": 5, \"height\": 5, \"ellipse\": true}]}"),
       "'finish' is not a rectangle"},
      {Tmx(4, 3, {{"Ground", kSmall}}, TmxFinish("x=\"10\" y=\"10\" width=\"0\" height=\"5\"")),
       "has no area"},
      {Tmx(4, 3, {{"Ground", kSmall}}, TmxFinish("x=\"100\" y=\"10\" width=\"29\" height=\"5\"")),
       "reaches outside the map"},
      {Tmx(4, 3, {{"Ground", kSmall}}, TmxFinish("x=\"-1\" y=\"10\" width=\"8\" height=\"5\"")),
       "reaches outside the map"},
      {Tmx(4, 3, {{"Ground", kSmall}},
           TmxFinish("x=\"1\" y=\"1\" width=\"8\" height=\"5\"") +
               TmxFinish("x=\"20\" y=\"1\" width=\"8\" height=\"5\"")),
       "2 finishes"},
      {Tmj(4, 3, {{"Ground", kSmall}},
           "{\"type\": \"objectgroup\", \"objects\": [{\"name\": \"finish\", \"x\": \"1\"}]}"),
       "the finish's x is not a number"},
  };
  // Only ELevelError is caught, so an exception of another type that got out of the reader would
  // fail the test too.
  for (const auto& c : cases) {
    try {
      const TLevel level = Read(c.text);
      ADD_FAILURE() << "read without a fault; expected: " << c.words;
    } catch (const ELevelError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("test.map: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.words), std::string::npos) << message;
      // A name from the map can hold a line break, as the layer "Bad\nname" does once its JSON is
      // read. The message must show it as "?" to stay on one line.
      EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
    }
  }
}

TEST(LevelFile, AFileTooLargeForAnyMapIsRefusedUnread) {
  const fs::path path = fs::temp_directory_path() /
                        ("stickpuff-huge-map-" + std::to_string(test::ProcessId()) + ".tmx");
  {
    std::ofstream out(path, std::ios::binary);
    // Blank space is no map either, so the message has to be the one about size: any other would
    // mean that the content had been looked at first.
    const std::string block(1024 * 1024, ' ');
    // The loop still runs when written equals the limit, so the file always ends up larger than
    // it. With a limit of exactly four blocks, five would be written.
    for (uintmax_t written = 0; written <= MaxMapFileBytes; written += block.size()) out << block;
  }
  try {
    ReadLevelFile(path, platform::SystemFileGate());
    ADD_FAILURE() << "read";
  } catch (const ELevelError& error) {
    EXPECT_NE(std::string(error.what()).find("larger than any map"), std::string::npos)
        << error.what();
  }
  fs::remove(path);
}

}  // namespace
}  // namespace stickpuff::world
