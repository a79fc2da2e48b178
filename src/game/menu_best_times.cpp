#include "game/menu_best_times.h"

#include <exception>
#include <optional>

#include "replay/recording_level.h"

namespace stickpuff::game {

void FillBestTimes(std::vector<app::TLevelMenuEntry>& entries, const replay::TPersonalBests& bests,
                   const TMenuLevelLoader& load) {
  for (app::TLevelMenuEntry& entry : entries) {
    entry.BestTicks.reset();
    try {
      const world::TLevel level = load(entry.Load);
      if (!level.Finish) continue;  // a level to play about in has no time to beat
      const std::optional<replay::TBest> best = bests.Best(replay::LevelTagOf(level).Digest);
      if (best) entry.BestTicks = static_cast<int64_t>(best->Ticks);
    } catch (const std::exception&) {
      // Left without a time; the menu says what is wrong when it is chosen.
    }
  }
}

}  // namespace stickpuff::game
