#pragma once
// The levels a board checks runs on, by fingerprint: those that come with the
// game, the built-in one, and those the operator added (--add-level), kept in
// the data folder. The server lists them in its store; each worker loads them
// to replay runs on.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "world/level.h"

namespace stickpuff::board {

class TLevelShelf {
 public:
  // The shipped and built-in levels, then every map in `added` (if given and
  // present). Throws world::ELevelError for a map there that cannot be played.
  static TLevelShelf Load(const std::optional<std::filesystem::path>& added);

  // The level with this fingerprint, or null.
  const world::TLevel* Find(const std::string& digest) const;
  // A level of this name (the first by fingerprint where several share it), or null.
  const world::TLevel* Named(const std::string& name) const;
  // Fingerprint to level, in fingerprint order.
  const std::map<std::string, world::TLevel>& All() const { return levels_; }

  // Adds `level` under its fingerprint (the first one added keeps a fingerprint).
  void Add(world::TLevel level);

 private:
  std::map<std::string, world::TLevel> levels_;
};

}  // namespace stickpuff::board
