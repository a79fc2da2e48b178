/*
 * Makes player secrets and the digests the board stores, with libsodium. A new secret goes to the
 * player as hex text, and SecretHash is taken over that text, not over the 32 bytes behind it.
 * SameSecretHash then compares two such hashes.
 */
#include "board/player_secret.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace stickpuff::board {

namespace {

// The board's own domain for secret hashes, so the same bytes hashed by
// anything else never match a stored one.
constexpr std::string_view HashKey = "stickpuff-board player secret v1";

template <size_t N>
std::string Hex(const std::array<unsigned char, N>& bytes) {
  // sodium_bin2hex also writes a closing NUL, so 32 bytes need 65 characters, and the last is
  // removed again.
  std::string text(N * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes.data(), bytes.size());
  text.pop_back();
  return text;
}

void StartSodium() {
  // sodium_init returns 1 when already started, so calling it each time is fine; only a negative
  // result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

}  // namespace

std::string NewPlayerSecret() {
  StartSodium();
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return Hex(bytes);
}

std::string SecretHash(std::string_view secret) {
  StartSodium();
  std::array<unsigned char, crypto_generichash_BYTES> hash{};
  crypto_generichash(hash.data(), hash.size(),
                     reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                     reinterpret_cast<const unsigned char*>(HashKey.data()), HashKey.size());
  return Hex(hash);
}

// The lengths must match before sodium_memcmp, which reads a.size() bytes from both.
bool SameSecretHash(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Sha256Hex(std::string_view bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
  crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  return Hex(hash);
}

}  // namespace stickpuff::board
