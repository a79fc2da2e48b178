#include "replay/headless_replay.h"

#include <memory>
#include <stdexcept>

#include "app/form1.h"
#include "clouds/random.h"
#include "player/player_state.h"
#include "replay/trace_line.h"

namespace stickpuff::replay {
namespace {

// The game's unit-level state, as one game leaves it, so that a replay run
// while another game is under way (a check at a finish, a ghost recorded
// between two tries) hands that game back exactly the state it had.
struct TUnitState {
  world::TTileMap TileMap = world::TileMap;
  int32_t ScrollCol = world::ScrollCol;
  int32_t ScrollRow = world::ScrollRow;
  int32_t ScrollPixelX = world::ScrollPixelX;
  int32_t ScrollPixelY = world::ScrollPixelY;
  player::Tplayer* Player = player::Player;
  bool InAir = player::InAir;
  double VelocityY = player::VelocityY;
  int32_t ViewShiftX = player::ViewShiftX;
  int32_t ViewShiftY = player::ViewShiftY;
  uint32_t RandSeed = clouds::RandSeed;

  void Restore() const {
    world::TileMap = TileMap;
    world::ScrollCol = ScrollCol;
    world::ScrollRow = ScrollRow;
    world::ScrollPixelX = ScrollPixelX;
    world::ScrollPixelY = ScrollPixelY;
    player::Player = Player;
    player::InAir = InAir;
    player::VelocityY = VelocityY;
    player::ViewShiftX = ViewShiftX;
    player::ViewShiftY = ViewShiftY;
    clouds::RandSeed = RandSeed;
  }
};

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
  const auto found = std::make_unique<const TUnitState>();  // a map's worth: not on the stack
  THeadlessRun result;
  try {
    TReplayGame game(options.Font != nullptr ? *options.Font : no_text, level);
    result = Play(game, script, options);
  } catch (...) {
    found->Restore();
    throw;
  }
  found->Restore();  // nothing of this run is left for what comes after
  return result;
}

}  // namespace stickpuff::replay
