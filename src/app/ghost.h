#pragma once
// A run to race: where another run's figure stood, and which picture it
// showed, at every tick of one try, worked out before the live try begins
// (src/replay/ghost_run.h plays the run to make it). Drawing it only reads
// this list, so the live game's ticks are the same with a ghost or without.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stickpuff::app {

struct TGhostFrame {
  // The top-left corner of the figure's picture as drawn, in the map's pixels
  // (map column c spans x 32c to 32c + 31 wherever the view has scrolled).
  int32_t MapX = 0;
  int32_t MapY = 0;
  int32_t Pattern = 0;  // of the "player" picture entry

  bool operator==(const TGhostFrame&) const = default;
};

struct TGhost {
  // The fingerprint of the level it was run on: on any other level it is not shown.
  std::string LevelDigest;
  // Frames[t - 1] is the figure after tick t of the try: the try that reached
  // the finish, or, in a run that never did, the last try that moved.
  std::vector<TGhostFrame> Frames;
  // That try's time, when it reached the finish (its last frame's tick).
  std::optional<uint64_t> FinishTick;

  // What the ghost shows at tick `tick` of the live try: nothing before the
  // first tick; after its last frame it stays where that left it (at the
  // finish, or where its run ended).
  const TGhostFrame* At(uint64_t tick) const;

  // How many ticks ahead of the ghost (behind when negative) a try is that
  // has moved `tick` ticks and whose figure is drawn at map x `map_x`: the
  // first tick at which the ghost stood as far right, less `tick`. Levels run
  // left to right, so how soon a place was reached is the fair measure even
  // where the two took different ways. None when the ghost never got that
  // far (the try is past anything it can be held to) or the try has not moved.
  std::optional<int64_t> TicksAhead(uint64_t tick, int32_t map_x) const;
};

// "12 ticks ahead of the ghost", "1 tick behind the ghost", "Level with the ghost".
std::string GhostComparisonText(int64_t ticks_ahead);

}  // namespace stickpuff::app
