#pragma once
// A player's secret: handed out once, when a run claims a name, and kept by
// the board only as a hash. The secret is 32 random bytes, so a fast keyed
// hash is enough: there is no password to guess from it.

#include <string>
#include <string_view>

namespace stickpuff::board {

// A fresh secret: 32 random bytes as 64 lower-case hex digits.
std::string NewPlayerSecret();

// The hash stored for `secret` (BLAKE2b-256, 64 hex digits).
std::string SecretHash(std::string_view secret);

// Whether two hashes are equal, in time independent of where they differ.
bool SameSecretHash(std::string_view a, std::string_view b);

// The SHA-256 of `bytes`, 64 lower-case hex digits: how run files are told apart.
std::string Sha256Hex(std::string_view bytes);

}  // namespace stickpuff::board
