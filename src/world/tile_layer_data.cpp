/*
 * Turns a tile layer's data into exactly as many 32-bit tile ids as the layer has cells, or throws
 * EMapError. CSV text is cut at commas and each piece goes through ParseGid. Base64 text becomes
 * bytes, is inflated if LayerCompression named a packing, and is then read four bytes to an id.
 * The expected count limits the work on both paths, so surplus data is refused early.
 */
#include "world/tile_layer_data.h"

#include <sodium.h>
#include <zlib.h>

#include <charconv>
#include <climits>
#include <string>

#include "world/tiled_map.h"

namespace stickpuff::world {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string CountMismatch(size_t found, size_t expected, const char* more) {
  return std::string("the layer's data holds ") + more + std::to_string(found) +
         " cells; the layer has " + std::to_string(expected);
}

std::vector<uint32_t> LittleEndianIds(const std::vector<unsigned char>& bytes, size_t expected) {
  // With 4 cells expected, 16 bytes are right; 18 are reported as more than 4 cells and a partial
  // id, 15 as 3 cells and a partial id.
  if (bytes.size() != expected * 4) {
    const bool longer = bytes.size() > expected * 4;
    throw EMapError(CountMismatch(bytes.size() / 4, expected, longer ? "more than " : "") +
                    (bytes.size() % 4 != 0 ? " (and a partial id)" : ""));
  }
  std::vector<uint32_t> ids(expected);
  for (size_t i = 0; i < expected; ++i) {
    // Bytes 01 02 00 00 give 1 + 2 * 256 = 513 on any machine. Each byte is widened to unsigned
    // first, as shifting a plain int by 24 could reach its sign bit.
    ids[i] = uint32_t{bytes[4 * i]} | uint32_t{bytes[4 * i + 1]} << 8 |
             uint32_t{bytes[4 * i + 2]} << 16 | uint32_t{bytes[4 * i + 3]} << 24;
  }
  return ids;
}

// Inflates into exactly `size` bytes; one byte more is a fault, found without
// inflating any further.
std::vector<unsigned char> Inflate(const std::vector<unsigned char>& packed,
                                   TLayerCompression compression, size_t size) {
  const char* what = compression == TLayerCompression::Gzip ? "gzip" : "zlib";
  z_stream stream{};
  // 15: the largest window; +16 reads a gzip header and trailer instead of zlib's.
  const int window_bits = compression == TLayerCompression::Gzip ? 15 + 16 : 15;
  if (inflateInit2(&stream, window_bits) != Z_OK) {
    throw EMapError(std::string("cannot start inflating the layer's ") + what + " data");
  }
  // The spare byte is filled only when the data holds more than `size` bytes, which is how the
  // excess shows.
  std::vector<unsigned char> out(size + 1);
  stream.next_in = const_cast<unsigned char*>(packed.data());  // zlib's API is not const
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // Z_FINISH asks for everything in one call; only Z_STREAM_END means that the stream was
  // complete.
  const int result = inflate(&stream, Z_FINISH);
  const size_t produced = out.size() - stream.avail_out;
  const size_t left_over = stream.avail_in;
  const std::string message = stream.msg != nullptr ? std::string(" (") + stream.msg + ")" : "";
  inflateEnd(&stream);
  // Tested before the result code: inflating that stops for want of room is not Z_STREAM_END
  // either, and would be reported below as data that ends early.
  if (produced > size) {
    throw EMapError(std::string("the layer's ") + what + " data inflates to more than its " +
                    std::to_string(size / 4) + " cells");
  }
  if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_MEM_ERROR) {
    throw EMapError(std::string("the layer's ") + what + " data is damaged" + message);
  }
  // A complete stream that gives too few bytes passes here; LittleEndianIds finds the shortfall.
  if (result != Z_STREAM_END) {
    throw EMapError(std::string("the layer's ") + what + " data ends early");
  }
  // Inflating stops at the end of the first stream, so a second gzip member joined on is refused
  // too.
  if (left_over != 0) {
    throw EMapError(std::string("the layer's ") + what + " data goes on past its end");
  }
  out.resize(produced);
  return out;
}

}  // namespace

TLayerCompression LayerCompression(std::string_view name) {
  if (name.empty()) return TLayerCompression::None;
  if (name == "zlib") return TLayerCompression::Zlib;
  if (name == "gzip") return TLayerCompression::Gzip;
  if (name == "zstd") {
    throw EMapError(
        "the layer is compressed with zstd, which the game cannot read; choose "
        "CSV or Base64 (uncompressed, zlib or gzip) as the tile layer format in "
        "the map's properties");
  }
  throw EMapError("the layer's compression " + QuotedName(name) + " is unknown");
}

uint32_t ParseGid(std::string_view digits) {
  uint32_t gid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), gid);
  if (error == std::errc::result_out_of_range) {
    throw EMapError("tile id " + QuotedName(digits) + " does not fit in 32 bits");
  }
  // from_chars stops quietly at the first character that is not a digit, so "12x" reads as 12 with
  // `end` at the x; comparing `end` refuses it.
  if (digits.empty() || digits.front() == '-' || error != std::errc() ||
      end != digits.data() + digits.size()) {
    throw EMapError("tile id " + QuotedName(digits) + " is not a whole number");
  }
  return gid;
}

std::vector<uint32_t> DecodeCsvCells(std::string_view text, size_t expected) {
  std::vector<uint32_t> ids;
  ids.reserve(expected);
  text = Trimmed(text);
  if (text.empty()) throw EMapError(CountMismatch(0, expected, ""));
  while (true) {
    const size_t comma = text.find(',');
    // Checked before the next piece is parsed, so a surplus is never read. A comma after the last
    // cell counts as one cell more.
    if (ids.size() == expected) throw EMapError(CountMismatch(expected, expected, "more than "));
    ids.push_back(ParseGid(Trimmed(text.substr(0, comma))));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (ids.size() != expected) throw EMapError(CountMismatch(ids.size(), expected, ""));
  return ids;
}

std::vector<uint32_t> DecodeBase64Cells(std::string_view text, TLayerCompression compression,
                                        size_t expected) {
  // libsodium's base64 and hashing need no sodium_init(): they choose no
  // implementation at run time and use no random source.
  std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
  size_t length = 0;
  const char* end = nullptr;
  // Blanks and line breaks in the text are skipped. Decoding can succeed and still stop at a
  // foreign character, leaving `end` there, so `end` must also have reached the end of the text.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), " \t\r\n", &length,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    throw EMapError("the layer's base64 data is damaged");
  }
  bytes.resize(length);
  // The cell count sets the limit, so a small packed layer cannot swell beyond what the layer
  // needs.
  if (compression != TLayerCompression::None) bytes = Inflate(bytes, compression, expected * 4);
  return LittleEndianIds(bytes, expected);
}

}  // namespace stickpuff::world
