#include "replay/ghost_run.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "app/form1.h"
#include "player/player.h"
#include "replay/headless_replay.h"
#include "replay/recording_level.h"
#include "replay/recording_reader.h"
#include "replay/verify_run.h"
#include "world/finish_line.h"
#include "world/level_digest.h"

namespace stickpuff::replay {
namespace {

// Ends the replay once the try to race has finished: nothing after it is kept.
struct TGhostComplete {};

}  // namespace

std::shared_ptr<const app::TGhost> RecordGhost(const world::TLevel& level,
                                               const std::vector<TScriptEntry>& script) {
  auto ghost = std::make_shared<app::TGhost>();
  ghost->LevelDigest = world::LevelDigest(level);
  std::vector<app::TGhostFrame> try_frames;  // of the try under way
  bool restarted = false;
  bool listening = false;
  app::TListeners<>::TSubscription restarts;
  THeadlessOptions play;
  play.Draw = false;  // the places come from the sprites, not from pixels
  play.AfterTick = [&](TReplayGame& game) {
    app::TForm1& form = game.Form();
    if (!listening) {
      // From the first tick on; a restart before it starts nothing new.
      restarts = form.Restarted.Add([&] { restarted = true; });
      listening = true;
    }
    if (restarted) {
      // A try that moved is kept only until another one moves.
      restarted = false;
      if (!try_frames.empty()) ghost->Frames = std::move(try_frames);
      try_frames.clear();
    }
    if (form.TryMoves() == try_frames.size()) return;  // a tick that moved nothing
    const engine::TImageSprite::TPlacement placed = player::Player->Placement();
    const engine::TRect map = world::ViewToMap(engine::TRect::At(placed.X, placed.Y, 1, 1));
    try_frames.push_back({map.Left, map.Top, placed.Pattern});
    if (form.FinishTick()) {
      ghost->FinishTick = form.FinishTick();
      throw TGhostComplete{};
    }
  };
  try {
    ReplayHeadless(level, script, play);
  } catch (const TGhostComplete&) {
  }
  if (!try_frames.empty()) ghost->Frames = std::move(try_frames);
  return ghost;
}

std::shared_ptr<const app::TGhost> ReadGhost(std::string_view text, const std::string& name,
                                             const world::TLevel& level) {
  const TVerifyOptions limits;
  if (text.size() > limits.MaxBytes) {
    throw std::runtime_error(name + ": " + std::to_string(text.size()) + " bytes, more than the " +
                             std::to_string(limits.MaxBytes) + " a ghost is read from");
  }
  const TRecording recording = ReadRecording(text, name);
  if (recording.Ticks > limits.MaxTicks) {
    throw std::runtime_error(name + ": " + std::to_string(recording.Ticks) +
                             " ticks, more than the " + std::to_string(limits.MaxTicks) +
                             " a ghost is played for");
  }
  CheckRecordedLevel(recording.Header, level, name);
  try {
    return RecordGhost(level, recording.Script);
  } catch (const std::exception& error) {
    throw std::runtime_error(name + ": its replay stopped: " + error.what());
  }
}

std::shared_ptr<const app::TGhost> ReadGhostFile(const std::filesystem::path& path,
                                                 const world::TLevel& level) {
  // Built up rather than added together, which GCC 12 warns of wrongly (-Wrestrict).
  std::string name(1, '\'');
  name += path.string();
  name += '\'';
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int error = errno;
    throw std::runtime_error("cannot open the run to race " + name + ": " +
                             (error != 0 ? std::strerror(error) : "unknown error"));
  }
  // No more than a run may hold, and a little over to tell a longer file by.
  const uint64_t most = TVerifyOptions().MaxBytes;
  std::string text;
  char chunk[1 << 16];
  while (text.size() <= most && in.read(chunk, sizeof chunk).gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) throw std::runtime_error("cannot read the run to race " + name);
  return ReadGhost(text, name, level);
}

}  // namespace stickpuff::replay
