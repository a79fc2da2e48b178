/*
 * Writes small Tiled maps, as XML and as JSON, and recording scripts into a corpus folder, one
 * file for each case a reader has to deal with. The map files are built in layers: the ids in
 * Cells are packed into a data part, wrapped in a layer, set in a whole map and handed to Write.
 * The XML and JSON builders run in parallel over the same Cells and Forms, so a case added to one
 * usually has a twin in the other. Damage is put in at one chosen stage, which leaves the text
 * around it well-formed.
 */
#include "level_seeds.h"

#include <sodium.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "replay/recording_level.h"
#include "replay/replay_script.h"
#include "world/level.h"

namespace stickpuff::fuzz {
namespace {

namespace fs = std::filesystem;

// Makes the folder with its parents if needed and replaces a file of the same name, so two seeds
// in one folder must not share a name.
void Write(const fs::path& dir, const std::string& name, const std::string& text) {
  fs::create_directories(dir);
  // Binary mode keeps the bytes as given, which the recording seed with a carriage return relies
  // on; the temporary stream is closed at the end of the statement.
  std::ofstream(dir / name, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

// A 5 × 3 map: a floor and a block on it (global ids of the game's tileset, firstgid 1).
constexpr int64_t Width = 5;
constexpr int64_t Height = 3;
// Row by row from the top: index 6 is row 1, column 1 (6 = 1 * 5 + 1), the block; indexes 10 to 14
// are the floor.
const std::vector<uint32_t> Cells = {0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 4, 4, 4, 4};

// How a layer's ids are stored. The middle three are base64 text, and Zlib and Gzip compress the
// bytes before that.
enum class TForm { Csv, Base64, Zlib, Gzip, TileElements };

// Breaks the line after every fifth id and leaves no comma after the last, so Cells gives
// "0,0,0,0,0,", "0,4,0,0,0," and "4,4,4,4,4" between two line ends.
std::string Csv(const std::vector<uint32_t>& gids) {
  std::string text = "\n";
  for (size_t i = 0; i < gids.size(); ++i) {
    text += std::to_string(gids[i]);
    if (i + 1 < gids.size()) text += (i + 1) % Width == 0 ? ",\n" : ",";
  }
  return text + "\n";
}

// Compresses in a single call, with no loop, which works because the output is given the largest
// size the result can need.
std::string Deflated(const std::string& bytes, bool gzip) {
  z_stream stream{};
  // 15: the largest window; +16 writes a gzip header and trailer instead of zlib's.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // The bound is asked for after deflateInit2, since it depends on the settings and on the zlib or
  // gzip wrapper chosen there.
  std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
  // zlib's input pointer is not const, but deflate only reads through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = uInt(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  const int result = deflate(&stream, Z_FINISH);
  // The true length must be taken before deflateEnd, and the stream is released before the result
  // is checked, so a throw leaks nothing.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

std::string Base64(const std::string& bytes) {
  // The macro's length counts a terminating zero: the 60 bytes of 15 ids need 80 characters and so
  // 81 places.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

// The layer's ids packed as Tiled packs them for `form` (base64 forms only).
std::string Packed(const std::vector<uint32_t>& gids, TForm form) {
  std::string bytes;
  for (uint32_t gid : gids) {
    // Lowest byte first, whatever the machine's own byte order: 0x80000004 becomes 04 00 00 80.
    for (int shift = 0; shift < 32; shift += 8) bytes += char(gid >> shift);
  }
  if (form == TForm::Zlib || form == TForm::Gzip) bytes = Deflated(bytes, form == TForm::Gzip);
  return Base64(bytes);
}

// Empty for the forms without compression. The JSON map writes that empty value out, while TmxData
// leaves the whole attribute away.
const char* Compression(TForm form) {
  return form == TForm::Zlib ? "zlib" : form == TForm::Gzip ? "gzip" : "";
}

// Csv and TileElements return from the switch; the three base64 forms leave it and share the last
// return. The line breaks and spaces around the base64 text are part of the element's content, so
// a reader has to skip them.
std::string TmxData(const std::vector<uint32_t>& gids, TForm form) {
  switch (form) {
    case TForm::Csv:
      return "<data encoding=\"csv\">" + Csv(gids) + "</data>";
    case TForm::TileElements: {
      std::string text = "<data>";
      for (uint32_t gid : gids) {
        text += gid == 0 ? "<tile/>" : "<tile gid=\"" + std::to_string(gid) + "\"/>";
      }
      return text + "</data>";
    }
    default:
      break;
  }
  const std::string compression =
      form == TForm::Base64 ? "" : std::string(" compression=\"") + Compression(form) + "\"";
  return "<data encoding=\"base64\"" + compression + ">\n   " + Packed(gids, form) + "\n  </data>";
}

// The size is written as 5 x 3 whatever `data` holds, which is how a list from Short comes to
// disagree with its layer. `extra` goes in among the attributes and must begin with a space.
std::string TmxLayer(const std::string& name, const std::string& data,
                     const std::string& extra = "") {
  return " <layer name=\"" + name + "\" width=\"5\" height=\"3\"" + extra + ">\n  " + data +
         "\n </layer>\n";
}

// The coordinates are pixels and get six decimals, so 80.5 is written as 80.500000. The object id
// is 1 each time, also when a map has two starts.
std::string TmxStart(double x, double y, const std::string& extra = "") {
  return " <objectgroup name=\"Objects\"" + extra + ">\n  <object id=\"1\" name=\"start\" x=\"" +
         std::to_string(x) + "\" y=\"" + std::to_string(y) + "\">\n   <point/>\n  </object>\n" +
         " </objectgroup>\n";
}

const std::string ExternalTileset = " <tileset firstgid=\"1\" source=\"stickpuff-tiles.tsx\"/>\n";
// Ten columns of 32 fill the width of 320, and six whole rows fit in 200 with 8 pixels left over,
// which gives the 60 tiles. With firstgid 1 their ids are 1 to 60.
const std::string EmbeddedTileset =
    " <tileset firstgid=\"1\" name=\"stickpuff-tiles\" tilewidth=\"32\" tileheight=\"32\" "
    "tilecount=\"60\" columns=\"10\">\n  <image source=\"stickpuff-tiles.png\" width=\"320\" "
    "height=\"200\"/>\n </tileset>\n";

// `tile_size` is text put straight into both attributes; the body must bring its own tilesets,
// layers and objects.
std::string Tmx(const std::string& body, bool infinite = false,
                const std::string& tile_size = "32") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
         "tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" "
         "width=\"5\" height=\"3\" tilewidth=\"" +
         tile_size + "\" tileheight=\"" + tile_size + "\" infinite=\"" + (infinite ? "1" : "0") +
         "\">\n" + body + "</map>\n";
}

// JSON has no tile elements, so that form gives the same plain list as Csv. Base64 text holds no
// quote or backslash and needs no escaping here.
std::string TmjData(const std::vector<uint32_t>& gids, TForm form) {
  if (form == TForm::Csv || form == TForm::TileElements) {
    std::string text = "\"data\":[";
    for (size_t i = 0; i < gids.size(); ++i) text += (i ? ", " : "") + std::to_string(gids[i]);
    return text + "]";
  }
  return "\"compression\":\"" + std::string(Compression(form)) + "\", \"data\":\"" +
         Packed(gids, form) + "\", \"encoding\":\"base64\"";
}

// `data` is one or more whole key and value pairs, not just a value, since the base64 forms add
// their encoding and compression beside it. `extra` must begin with a comma.
std::string TmjLayer(const std::string& name, const std::string& data,
                     const std::string& extra = "") {
  return "  {" + data + ", \"height\":3, \"name\":\"" + name +
         "\", \"type\":\"tilelayer\", \"visible\":true, \"width\":5" + extra + "}";
}

std::string TmjStart(double x, double y, const std::string& extra = "") {
  return "  {\"name\":\"Objects\", \"type\":\"objectgroup\", \"objects\":[{\"id\":1, "
         "\"name\":\"start\", \"point\":true, \"x\":" +
         std::to_string(x) + ", \"y\":" + std::to_string(y) + "}]" + extra + "}";
}

const std::string TmjExternalTileset = "[{\"firstgid\":1, \"source\":\"stickpuff-tiles.tsx\"}]";
const std::string TmjEmbeddedTileset =
    "[{\"columns\":10, \"firstgid\":1, \"image\":\"stickpuff-tiles.png\", \"imageheight\":200, "
    "\"imagewidth\":320, \"name\":\"stickpuff-tiles\", \"tilecount\":60, \"tileheight\":32, "
    "\"tilewidth\":32}]";

// `tilesets` is a complete JSON array as text, while `layers` are single objects that are joined
// with commas here.
std::string Tmj(const std::vector<std::string>& layers, const std::string& tilesets,
                bool infinite = false, const std::string& tile_size = "32") {
  std::string list;
  for (size_t i = 0; i < layers.size(); ++i) list += (i ? ",\n" : "") + layers[i];
  return "{ \"height\":3, \"infinite\":" + std::string(infinite ? "true" : "false") +
         ", \"layers\":[\n" + list +
         "],\n \"orientation\":\"orthogonal\", \"renderorder\":\"right-down\", "
         "\"tiledversion\":\"1.8.2\", \"tileheight\":" +
         tile_size + ", \"tilesets\":" + tilesets + ", \"tilewidth\":" + tile_size +
         ", \"type\":\"map\", \"version\":\"1.8\", \"width\":5}\n";
}

// The names become parts of file names, as in small-zlib.tmx, so they must differ from each other.
const std::vector<std::pair<const char*, TForm>> Forms = {{"csv", TForm::Csv},
                                                          {"base64", TForm::Base64},
                                                          {"zlib", TForm::Zlib},
                                                          {"gzip", TForm::Gzip},
                                                          {"tile-elements", TForm::TileElements}};

// Takes the list by value, so Cells stays as it is; `at` must be below the list's size, as it is
// not checked.
std::vector<uint32_t> With(std::vector<uint32_t> gids, size_t at, uint32_t gid) {
  gids[at] = gid;
  return gids;
}

// One id fewer than the layer's size calls for: 14 instead of 15. The list must not be empty.
std::vector<uint32_t> Short(std::vector<uint32_t> gids) {
  gids.pop_back();
  return gids;
}

// A base64 layer whose compressed bytes are cut short or run on.
std::string DamagedPacked(TForm form, bool cut) {
  std::string bytes;
  for (uint32_t gid : Cells) {
    for (int shift = 0; shift < 32; shift += 8) bytes += char(gid >> shift);
  }
  // Damaged between compressing and base64, which Packed does in one go; the base64 text stays
  // valid and only the stream inside is wrong.
  bytes = Deflated(bytes, form == TForm::Gzip);
  if (cut) {
    bytes.resize(bytes.size() / 2);
  } else {
    // Eight bytes after a complete stream, so decompressing succeeds but leaves input over.
    bytes += "trailing";
  }
  return Base64(bytes);
}

void WriteTmx(const fs::path& dir) {
  for (const auto& [name, form] : Forms) {
    // With tiles of 32 the start is at the middle of column 1 and the top of the floor row (48 /
    // 32 = 1.5, 64 / 32 = 2).
    Write(dir, std::string("small-") + name + ".tmx",
          Tmx(ExternalTileset + TmxLayer("Ground", TmxData(Cells, form)) + TmxStart(48, 64)));
    Write(dir, std::string("short-") + name + ".tmx",
          Tmx(ExternalTileset + TmxLayer("Ground", TmxData(Short(Cells), form))));
  }
  Write(dir, "embedded-tileset.tmx",
        Tmx(EmbeddedTileset + TmxLayer("Ground", TmxData(Cells, TForm::Csv)) + TmxStart(80.5, 40)));
  // The hidden group has a start of its own at 1, 1, so a reader that ignored visibility would
  // find two. The visible group puts id 7 at row 0, column 2, over an empty cell.
  Write(
      dir, "groups-and-hidden.tmx",
      Tmx(ExternalTileset + TmxLayer("back", TmxData(Cells, TForm::Csv)) +
          TmxLayer("hidden", TmxData(std::vector<uint32_t>(15, 9), TForm::Csv), " visible=\"0\"") +
          " <group name=\"front\">\n" + TmxLayer("over", TmxData(With(Cells, 2, 7), TForm::Zlib)) +
          TmxStart(16, 32) + " </group>\n <group name=\"old\" visible=\"0\">\n" +
          TmxLayer("scrap", TmxData(Cells, TForm::Csv)) + TmxStart(1, 1) + " </group>\n"));
  Write(dir, "zlib-cut.tmx",
        Tmx(ExternalTileset + TmxLayer("Ground",
                                       "<data encoding=\"base64\" "
                                       "compression=\"zlib\">" +
                                           DamagedPacked(TForm::Zlib, true) + "</data>")));
  Write(dir, "gzip-runs-on.tmx",
        Tmx(ExternalTileset + TmxLayer("Ground",
                                       "<data encoding=\"base64\" "
                                       "compression=\"gzip\">" +
                                           DamagedPacked(TForm::Gzip, false) + "</data>")));
  // The asterisk is not in the base64 alphabet.
  Write(dir, "base64-damaged.tmx",
        Tmx(ExternalTileset + TmxLayer("Ground", "<data encoding=\"base64\">AAAA*AAA</data>")));
  Write(dir, "zstd.tmx",
        Tmx(ExternalTileset + TmxLayer("Ground",
                                       "<data encoding=\"base64\" "
                                       "compression=\"zstd\">KLUv/SA8YQAAAA==</data>")));
  // Id 4 with the highest bit set, which Tiled uses to mark a tile flipped horizontally; taken as
  // a plain number it would be 2147483652.
  Write(
      dir, "flipped.tmx",
      Tmx(ExternalTileset + TmxLayer("Ground", TmxData(With(Cells, 0, 0x80000004u), TForm::Csv))));
  // One past the last id, 60, of a tileset with 60 tiles that starts at 1.
  Write(dir, "id-in-no-tileset.tmx",
        Tmx(ExternalTileset + TmxLayer("Ground", TmxData(With(Cells, 0, 61), TForm::Csv))));
  // Written by hand because the ids sit in a chunk; it claims 16 x 16 cells but lists two ids.
  Write(dir, "infinite-chunks.tmx",
        Tmx(ExternalTileset +
                " <layer name=\"Ground\" width=\"5\" height=\"3\">\n  <data encoding=\"csv\">"
                "<chunk x=\"0\" y=\"0\" width=\"16\" height=\"16\">1,2</chunk></data>\n"
                " </layer>\n",
            true));
  Write(dir, "two-starts.tmx",
        Tmx(ExternalTileset + TmxLayer("Ground", TmxData(Cells, TForm::Csv)) + TmxStart(10, 10) +
            TmxStart(20, 20)));
  Write(dir, "missing-tileset.tmx",
        Tmx(" <tileset firstgid=\"1\" source=\"other.tsx\"/>\n" +
            TmxLayer("Ground", TmxData(Cells, TForm::Csv))));
  // The map's tiles are 16 pixels, while the game's tileset has 32.
  Write(dir, "small-tiles.tmx",
        Tmx(ExternalTileset + TmxLayer("Ground", TmxData(Cells, TForm::Csv)), false, "16"));
  std::string deep;
  // Opened and closed 40 times each, so the XML is well-formed and only the depth is unusual.
  for (int i = 0; i < 40; ++i) deep += "<group>";
  deep += TmxLayer("Ground", TmxData(Cells, TForm::Csv));
  for (int i = 0; i < 40; ++i) deep += "</group>";
  Write(dir, "groups-too-deep.tmx", Tmx(ExternalTileset + deep));
}

void WriteTmj(const fs::path& dir) {
  for (const auto& [name, form] : Forms) {
    if (form == TForm::TileElements) continue;  // XML only; JSON has a list of ids instead
    Write(dir, std::string("small-") + name + ".tmj",
          Tmj({TmjLayer("Ground", TmjData(Cells, form)), TmjStart(48, 64)}, TmjExternalTileset));
    Write(dir, std::string("short-") + name + ".tmj",
          Tmj({TmjLayer("Ground", TmjData(Short(Cells), form))}, TmjExternalTileset));
  }
  Write(dir, "embedded-tileset.tmj",
        Tmj({TmjLayer("Ground", TmjData(Cells, TForm::Csv)), TmjStart(80.5, 40)},
            TmjEmbeddedTileset));
  Write(dir, "groups-and-hidden.tmj",
        Tmj({TmjLayer("back", TmjData(Cells, TForm::Csv)),
             TmjLayer("hidden", TmjData(std::vector<uint32_t>(15, 9), TForm::Csv),
                      ", \"visible\":false"),
             "  {\"name\":\"front\", \"type\":\"group\", \"layers\":[\n" +
                 TmjLayer("over", TmjData(With(Cells, 2, 7), TForm::Zlib)) + ",\n" +
                 TmjStart(16, 32) + "]}",
             "  {\"name\":\"old\", \"type\":\"group\", \"visible\":false, \"layers\":[\n" +
                 TmjLayer("scrap", TmjData(Cells, TForm::Csv)) + ",\n" + TmjStart(1, 1) + "]}"},
            TmjExternalTileset));
  Write(dir, "zlib-cut.tmj",
        Tmj({TmjLayer("Ground", "\"compression\":\"zlib\", \"data\":\"" +
                                    DamagedPacked(TForm::Zlib, true) +
                                    "\", \"encoding\":\"base64\"")},
            TmjExternalTileset));
  Write(dir, "gzip-runs-on.tmj",
        Tmj({TmjLayer("Ground", "\"compression\":\"gzip\", \"data\":\"" +
                                    DamagedPacked(TForm::Gzip, false) +
                                    "\", \"encoding\":\"base64\"")},
            TmjExternalTileset));
  Write(dir, "flipped.tmj",
        Tmj({TmjLayer("Ground", TmjData(With(Cells, 0, 0x80000004u), TForm::Csv))},
            TmjExternalTileset));
  Write(dir, "id-in-no-tileset.tmj",
        Tmj({TmjLayer("Ground", TmjData(With(Cells, 0, 61), TForm::Csv))}, TmjExternalTileset));
  // Fifteen entries, the right number for 5 x 3, so only the values can be at fault: a fraction, a
  // negative, 2^32 (one more than 32 bits hold), a string and a null.
  Write(dir, "ids-not-whole.tmj",
        Tmj({TmjLayer("Ground",
                      "\"data\":[0, 1.5, -2, 4294967296, \"4\", null, 0, 0, 0, 0, 0, 0, "
                      "0, 0, 0]")},
            TmjExternalTileset));
  Write(dir, "infinite-chunks.tmj",
        Tmj({"  {\"chunks\":[{\"data\":[1, 2], \"height\":1, \"width\":2, \"x\":0, \"y\":0}], "
             "\"height\":3, \"name\":\"Ground\", \"type\":\"tilelayer\", \"width\":5}"},
            TmjExternalTileset, true));
  Write(dir, "two-starts.tmj",
        Tmj({TmjLayer("Ground", TmjData(Cells, TForm::Csv)), TmjStart(10, 10), TmjStart(20, 20)},
            TmjExternalTileset));
  Write(dir, "missing-tileset.tmj",
        Tmj({TmjLayer("Ground", TmjData(Cells, TForm::Csv))},
            "[{\"firstgid\":1, \"source\":\"other.tsj\"}]"));
  Write(dir, "small-tiles.tmj",
        Tmj({TmjLayer("Ground", TmjData(Cells, TForm::Csv))}, TmjExternalTileset, false, "16"));
  // Valid JSON of the wrong shape: another type, and a number where the list of layers would be.
  Write(dir, "not-a-map.tmj", "{\"type\":\"tileset\", \"layers\":5}\n");
  std::string deep = TmjLayer("Ground", TmjData(Cells, TForm::Csv));
  // Wraps from the inside out, each turn adding both ends of a group, so no second loop is needed
  // to close them.
  for (int i = 0; i < 40; ++i) deep = "{\"type\":\"group\", \"layers\":[" + deep + "]}";
  Write(dir, "groups-too-deep.tmj", Tmj({deep}, TmjExternalTileset));
}

}  // namespace

void WriteMapSeeds(const fs::path& corpus) {
  WriteTmx(corpus / "tmx");
  WriteTmj(corpus / "tmj");
}

// Most seeds share one header line, whose frame count is the same whatever follows it; some leave
// it out, as a script typed by hand would.
void WriteRecordingSeeds(const fs::path& corpus) {
  const fs::path dir = corpus / "recording";
  const std::string header = "# stickpuff 1.0.0 recording: 1200 frames\n";
  // Worked out from the built-in level when the seeds are written, so the tag follows any change
  // to that level.
  const std::string classic =
      "# " + replay::LevelTagText(replay::LevelTagOf(world::BuiltInLevel()));
  // 64 hex digits are the full length of a SHA-256 digest, so this line is well-formed but its
  // digest is made up.
  const std::string other = "# level sha256:" + std::string(64, 'a') + " hills";
  const std::string runs = "30 R\n10 RJ\n5 -\nrestart\n20 LF\n1 LRJF\n";
  Write(dir, "built-in-level", header + classic + "\n" + runs);
  Write(dir, "other-level", header + other + "\n" + runs);
  Write(dir, "before-level-lines", header + "40 R\nrestart\n2 J\n");
  // Blank lines, comments on their own and after an input, tabs as separators and a carriage
  // return before the line end.
  Write(dir, "hand-written",
        "# walk, jump and start again\n\n40 R  # to the steps\n12 RJ\n"
        "restart\n\t3\t-\r\n");
  Write(dir, "level-line-short", header + "# level sha256:abc classic\n1 -\n");
  Write(dir, "level-line-upper-hex", header + "# level sha256:" + std::string(64, 'A') + " x\n");
  Write(dir, "two-level-lines", header + classic + "\n" + other + "\n1 -\n");
  Write(dir, "restart-with-more", header + "restart now\n");
  Write(dir, "frames-zero", "0 R\n");
  // The first count is 2^64 - 1, the most 64 bits hold, so it can be read; adding the one frame
  // after it would wrap to zero.
  Write(dir, "frames-overflow", "18446744073709551615 R\n1 L\n");
  // 2^64 itself, too large already when the number is read.
  Write(dir, "frames-too-large", "18446744073709551616 -\n");
  Write(dir, "unknown-input", "3 RX\n");
  // The first finish, 28, lies within the 30 frames before it; the second, 3, comes after 10 more
  // frames and is lower than the first.
  Write(dir, "finish-line", header + other + "\n30 R\n# finish 28\n10 RJ\n# finish 3\n");
  Write(dir, "finish-line-bad", header + "5 R\n# finish 0\n# finish -1\n");
}

}  // namespace stickpuff::fuzz
