#include "world/level_digest.h"

#include <sodium.h>

#include <vector>

namespace stickpuff::world {
namespace {

void AppendLittleEndian(std::vector<unsigned char>& bytes, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<unsigned char>(bits >> shift));
}

}  // namespace

std::string LevelDigest(const TLevel& level) {
  std::vector<unsigned char> bytes;
  bytes.reserve(MapSize * MapSize * 4 + 8);
  for (const auto& column : level.Cells) {
    for (int32_t cell : column) AppendLittleEndian(bytes, cell);
  }
  AppendLittleEndian(bytes, level.StartX);
  AppendLittleEndian(bytes, level.StartY);
  // A level without a finish hashes as it did before levels had one.
  if (level.Finish) {
    for (int32_t edge :
         {level.Finish->Left, level.Finish->Top, level.Finish->Right, level.Finish->Bottom}) {
      AppendLittleEndian(bytes, edge);
    }
  }
  // Needs no sodium_init(): hashing chooses no implementation at run time.
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, bytes.data(), bytes.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

}  // namespace stickpuff::world
