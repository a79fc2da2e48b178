/*
 * Gathers levels from the shipped folders, the built-in level and the added maps, in that order,
 * into one map keyed by digest, so a level met twice is held once, as first loaded.
 */
#include "level_shelf.h"

#include <algorithm>
#include <vector>

#include "app/level_choice.h"
#include "platform/file_gate.h"
#include "platform/level_folders.h"
#include "world/level_digest.h"
#include "world/level_file.h"

namespace stickpuff::board {

TLevelShelf TLevelShelf::Load(const std::optional<std::filesystem::path>& added) {
  TLevelShelf shelf;
  const std::vector<std::filesystem::path> folders = platform::ShippedLevelFolders();
  for (const std::string& name : app::ShippedLevelNames(folders)) {
    shelf.Add(app::LoadLevel(name, folders, platform::SystemFileGate()));
  }
  shelf.Add(world::BuiltInLevel());
  std::error_code error;
  // A missing folder only means that no level was added; the error code keeps this test from
  // throwing.
  if (added && std::filesystem::is_directory(*added, error)) {
    std::vector<std::filesystem::path> maps;
    for (const auto& entry : std::filesystem::directory_iterator(*added)) {
      const std::string extension = entry.path().extension().string();
      // The match is case-sensitive and looks at the last extension: hill.tmx is read, hill.TMX
      // and hill.tmx.part are passed over.
      if (entry.is_regular_file() && (extension == ".tmx" || extension == ".tmj")) {
        maps.push_back(entry.path());
      }
    }
    // directory_iterator promises no order, so sorting makes the load repeatable.
    std::sort(maps.begin(), maps.end());
    for (const auto& map : maps) shelf.Add(world::ReadLevelFile(map, platform::SystemFileGate()));
  }
  return shelf;
}

const world::TLevel* TLevelShelf::Find(const std::string& digest) const {
  const auto at = levels_.find(digest);
  // The pointer leads into the map and must not outlive this shelf or an assignment to it.
  return at != levels_.end() ? &at->second : nullptr;
}

const world::TLevel* TLevelShelf::Named(const std::string& name) const {
  for (const auto& [digest, level] : levels_) {
    if (level.Name == name) return &level;
  }
  return nullptr;
}

void TLevelShelf::Add(world::TLevel level) {
  // The digest has to be taken before level is moved from.
  std::string digest = world::LevelDigest(level);
  levels_.try_emplace(std::move(digest), std::move(level));
}

}  // namespace stickpuff::board
