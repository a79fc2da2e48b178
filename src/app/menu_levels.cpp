/*
 * Joins the shipped names and the player's map files into one list of menu entries, and finds the
 * level being played in such a list by what it loads.
 */
#include "app/menu_levels.h"

#include "app/level_choice.h"

namespace stickpuff::app {
namespace {

// Paths are UTF-8 in the game's strings on every system (LoadLevel reads them so).
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

std::vector<TLevelMenuEntry> MenuLevels(const std::vector<std::string>& shipped,
                                        const std::optional<std::filesystem::path>& player_folder) {
  std::vector<TLevelMenuEntry> entries;
  for (const std::string& name : shipped) entries.push_back({name, name, std::nullopt});
  if (player_folder) {
    for (const std::filesystem::path& map : MapFilesIn(*player_folder)) {
      // The whole path makes LoadLevel read this very file, even when the map shares a shipped
      // level's name.
      entries.push_back({Utf8(map.stem()), Utf8(map), std::nullopt});
    }
  }
  return entries;
}

size_t EntryPlaying(const std::vector<TLevelMenuEntry>& entries, const std::string& playing) {
  for (size_t i = 0; i < entries.size(); ++i) {
    // Names can repeat, as with a player's own "hills"; Load tells the two apart.
    if (entries[i].Load == playing) return i;
  }
  // Also the answer for an empty list, where 0 is no valid index.
  return 0;
}

}  // namespace stickpuff::app
