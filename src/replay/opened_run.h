#pragma once
// A recording a player opens in the web page, from the desktop game or from
// another browser: read whole before it plays, and played on the level it was
// made on. That is the level being played when the recording names it (or
// names none, being written by hand), else the level that comes with the game
// with the fingerprint it names: a run made on "hills" opens "hills".

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay_script.h"
#include "world/file_gate.h"
#include "world/level.h"

namespace stickpuff::replay {

struct TOpenedRun {
  std::vector<TScriptEntry> Script;
  world::TLevel Level;
  bool OtherLevel = false;  // Level is not the level being played
};

// Reads the recording `text`, which messages call `name`, to be played in
// place of `playing`; the shipped levels are looked for in `shipped_folders`
// and read through `gate`.
// Throws std::runtime_error naming `name`: a line that cannot be read, a
// recording too long to count, or one made on a level neither played now
// nor shipped (naming that level).
TOpenedRun OpenRun(std::string_view text, const std::string& name, const world::TLevel& playing,
                   const std::vector<std::filesystem::path>& shipped_folders,
                   const world::IFileGate& gate);

}  // namespace stickpuff::replay
