#include "replay/headless_replay.h"

#include <memory>
#include <stdexcept>

#include "app/form1.h"
#include "replay/trace_line.h"
#include "replay/unit_state.h"

namespace stickpuff::replay {
namespace {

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
  // A map's worth: not on the stack. Put back afterwards, so a game under way
  // (a check at its finish, a ghost made between two tries) goes on as it was.
  const auto found = std::make_unique<const TUnitState>(TUnitState::Take());
  THeadlessRun result;
  try {
    TReplayGame game(options.Font != nullptr ? *options.Font : no_text, level);
    result = Play(game, script, options);
  } catch (...) {
    found->Put();
    throw;
  }
  found->Put();  // nothing of this run is left for what comes after
  return result;
}

}  // namespace stickpuff::replay
