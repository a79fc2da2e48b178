#pragma once
// The level menu's best times: a best is kept by its level's fingerprint, so
// each level listed is read to find it. Desktop and page list their levels
// differently, and read them through their own loader.

#include <functional>
#include <string>
#include <vector>

#include "app/level_menu.h"
#include "replay/personal_bests.h"
#include "world/level.h"

namespace stickpuff::game {

// Reads a level as the menu's entry loads it (a shipped level's name or a map
// file's path); throws when it cannot.
using TMenuLevelLoader = std::function<world::TLevel(const std::string& load)>;

// Gives each entry the best time `bests` keeps for its level. A level that
// cannot be read shows none: choosing it says why.
void FillBestTimes(std::vector<app::TLevelMenuEntry>& entries, const replay::TPersonalBests& bests,
                   const TMenuLevelLoader& load);

}  // namespace stickpuff::game
