/*
 * Turns a pixel array into a complete PNG in memory. EncodePng checks the size, puts a filter byte
 * before each row, then wraps the rows in a zlib stream, either built by hand from stored blocks
 * or made by zlib. The signature and three chunks go out in order, each chunk closed by its own
 * checksum. No state is shared between calls, as the one table is computed at compile time.
 */
#include "png_encoder.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace stickpuff::tools {
namespace {

// Entry n is the remainder of byte n after eight shifts, so a checksum takes one lookup per byte.
// For n = 0x80, seven shifts give 1 and the eighth gives 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Highest byte first whatever the machine's own order: 258 becomes 0, 0, 1, 2.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so it starts here.
  const size_t crc_from = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = crc_from; i < out.size(); ++i)
    crc = kCrcTable[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
  PutU32(out, crc ^ 0xFFFFFFFFu);
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t at = 0;
  // The body runs at least once, so even empty input gets the final block a stream must end with.
  // 100000 bytes make two blocks, 65535 and then 34465 marked last.
  do {
    const size_t length = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + length == raw.size();
    z.push_back(last ? 1 : 0);
    // The length goes low byte first, then its complement the same way: 34465 (0x86A1) is written
    // A1 86 5E 79.
    z.push_back(static_cast<uint8_t>(length));
    z.push_back(static_cast<uint8_t>(length >> 8));
    z.push_back(static_cast<uint8_t>(~length));
    z.push_back(static_cast<uint8_t>(~length >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  // Adler-32 of the raw bytes, not of the blocks. Reducing at each step keeps both sums below
  // 65521, so b fits the upper 16 bits.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(z, (b << 16) | a);
  return z;
}

// The PNG filter that predicts each byte from the one a pixel to its left
// ("Sub", type 1), or none (type 0), whichever leaves the smaller sum of
// magnitudes: the usual guess at what deflate packs best.
void PutFilteredRow(std::vector<uint8_t>& raw, const uint8_t* row, size_t row_bytes,
                    size_t channels) {
  std::vector<uint8_t> sub(row_bytes);
  uint64_t plain_cost = 0, sub_cost = 0;
  for (size_t i = 0; i < row_bytes; ++i) {
    // The first pixel has no left neighbour and is kept as it is. Differences wrap modulo 256: 3
    // after 250 is stored as 9, and the reader's addition wraps back to 3.
    sub[i] = static_cast<uint8_t>(row[i] - (i >= channels ? row[i - channels] : 0));
    // Bytes count as signed, so 255 costs 1, like a step of -1. A tie keeps the row unfiltered.
    plain_cost += static_cast<uint64_t>(std::abs(static_cast<int8_t>(row[i])));
    sub_cost += static_cast<uint64_t>(std::abs(static_cast<int8_t>(sub[i])));
  }
  if (sub_cost < plain_cost) {
    raw.push_back(1);
    raw.insert(raw.end(), sub.begin(), sub.end());
  } else {
    raw.push_back(0);
    raw.insert(raw.end(), row, row + row_bytes);
  }
}

std::vector<uint8_t> DeflatedZlib(const std::vector<uint8_t>& raw) {
  // The bound covers the worst case, so one call is enough; compress2 then sets `size` to the
  // length really used.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> z(size);
  if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) !=
      Z_OK) {
    throw std::runtime_error("EncodePng: zlib could not compress the picture");
  }
  z.resize(size);
  return z;
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, TPngColor color,
                               const std::vector<uint8_t>& pixels, TPngPacking packing) {
  const size_t channels = color == TPngColor::kRGBA ? 4 : 3;
  const size_t row_bytes = static_cast<size_t>(width) * channels;
  // The sign tests come first, so a `row_bytes` wrapped by a negative width is never relied on.
  // The exact size match keeps the row loop inside `pixels`.
  if (width <= 0 || height <= 0 || pixels.size() != row_bytes * static_cast<size_t>(height)) {
    throw std::invalid_argument("EncodePng: the pixels do not fill the picture");
  }
  std::vector<uint8_t> raw;
  raw.reserve((row_bytes + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto row =
        pixels.begin() + static_cast<std::ptrdiff_t>(row_bytes * static_cast<size_t>(y));
    if (packing == TPngPacking::kDeflated) {
      PutFilteredRow(raw, &*row, row_bytes, channels);
    } else {
      raw.push_back(0);  // filter: none
      raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(row_bytes));
    }
  }

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  // Eight bits a channel, then the colour type: TPngColor's values are the format's own codes and
  // must stay 2 and 6.
  header.insert(header.end(), {8, static_cast<uint8_t>(color), 0, 0, 0});
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packing == TPngPacking::kDeflated ? DeflatedZlib(raw) : StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace stickpuff::tools
