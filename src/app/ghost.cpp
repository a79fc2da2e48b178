/*
 * Looks up a recorded try by tick, counted from 1, and measures and words how a live try stands
 * against it.
 */
#include "app/ghost.h"

namespace stickpuff::app {

const TGhostFrame* TGhost::At(uint64_t tick) const {
  if (tick == 0 || Frames.empty()) return nullptr;
  if (tick > Frames.size()) return &Frames.back();
  return &Frames[tick - 1];
}

std::optional<int64_t> TGhost::TicksAhead(uint64_t tick, int32_t map_x) const {
  if (tick == 0) return std::nullopt;
  for (size_t i = 0; i < Frames.size(); ++i) {
    // The first frame far enough right decides, even if the ghost turned back later. Reached in
    // Frames[9], which is tick 10, against a live tick of 7, this gives 3 ahead.
    if (Frames[i].MapX >= map_x) return static_cast<int64_t>(i + 1) - static_cast<int64_t>(tick);
  }
  return std::nullopt;
}

std::string GhostComparisonText(int64_t ticks_ahead) {
  if (ticks_ahead == 0) return "Level with the ghost";
  // Negating as unsigned keeps even the lowest int64_t from overflowing.
  const unsigned long long apart = ticks_ahead < 0
                                       ? 0ULL - static_cast<unsigned long long>(ticks_ahead)
                                       : static_cast<unsigned long long>(ticks_ahead);
  // Built up rather than added together, which GCC 12 warns of wrongly (-Wrestrict).
  std::string text = std::to_string(apart);
  text += apart == 1 ? " tick " : " ticks ";
  text += ticks_ahead > 0 ? "ahead of" : "behind";
  text += " the ghost";
  return text;
}

}  // namespace stickpuff::app
