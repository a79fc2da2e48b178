#pragma once
// The cells of a Tiled tile layer in each of the forms Tiled stores them:
// numbers separated by commas (CSV), or the 32-bit little-endian ids in
// base64, uncompressed or compressed with zlib or gzip. Every decoder knows
// the count of cells the layer must have and stops as soon as the data is
// longer, so a small file can never make the game inflate much.

#include <cstdint>
#include <string_view>
#include <vector>

namespace stickpuff::world {

enum class TLayerCompression { None, Zlib, Gzip };

// The compression Tiled names by `name` ("" for none). Throws EMapError for
// one the game cannot read (zstd, or an unknown name).
TLayerCompression LayerCompression(std::string_view name);

// `expected` global tile ids from CSV text. Throws EMapError.
std::vector<uint32_t> DecodeCsvCells(std::string_view text, size_t expected);

// `expected` global tile ids from base64 text (white space between the
// characters is allowed, as Tiled writes it). Throws EMapError.
std::vector<uint32_t> DecodeBase64Cells(std::string_view text, TLayerCompression compression,
                                        size_t expected);

// A tile id from its decimal digits. Throws EMapError when it is not a whole
// number from 0 to 4294967295.
uint32_t ParseGid(std::string_view digits);

}  // namespace stickpuff::world
