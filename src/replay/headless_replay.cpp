#include "replay/headless_replay.h"

#include <stdexcept>

#include "app/form1.h"
#include "clouds/random.h"
#include "player/player_state.h"
#include "replay/trace_line.h"

namespace stickpuff::replay {
namespace {

// Puts the unit's state back to the program's start (the game's own restart does the same).
void FreshUnitState() {
  world::ResetWorld();
  player::ResetPlayerState();
  clouds::RandSeed = 0;
}

THeadlessRun Play(TReplayGame& game, const std::vector<TScriptEntry>& script,
                  const THeadlessOptions& options) {
  THeadlessRun result;
  game.Form().DXDraw1.FullRedraw = options.FullRedraw;
  game.Form().DrawsFrames = options.Draw;
  game.Form().SetGhost(options.Ghost);
  const auto finished = game.Form().Finished.Add([&](uint64_t tick) {
    if (!result.FinishTick) result.FinishTick = tick;
  });
  std::string line;
  for (const TScriptEntry& entry : script) {
    if (entry.Restart) {
      game.Restart();
      continue;
    }
    game.Hold(entry.Inputs);
    for (uint64_t i = 0; i < entry.Frames; ++i) {
      try {
        game.Frame();
      } catch (const std::logic_error&) {
        throw;
      } catch (const std::exception& error) {
        if (!options.OnTickError) throw;
        options.OnTickError(game.FramesRun(), error);
      }
      if (options.KeepTrace) {
        line.clear();
        AppendTraceLine(line, game.FramesRun(), game.Form(), game.SoundsOfFrame());
        result.Trace.push_back(line);
      }
      if (options.AfterTick) options.AfterTick(game);
    }
  }
  result.Ticks = game.FramesRun();
  return result;
}

}  // namespace

THeadlessRun ReplayHeadless(const world::TLevel& level, const std::vector<TScriptEntry>& script,
                            const THeadlessOptions& options) {
  engine::TNullFontRasterizer no_text;
  THeadlessRun result;
  try {
    TReplayGame game(options.Font != nullptr ? *options.Font : no_text, level);
    result = Play(game, script, options);
  } catch (...) {
    FreshUnitState();
    throw;
  }
  FreshUnitState();  // nothing of this run is left for the next
  return result;
}

}  // namespace stickpuff::replay
