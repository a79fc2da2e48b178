#pragma once
// A ghost made from a run: the run is played headless, without drawing, and
// its figure's place and picture kept at every tick of the try worth racing.
// The game's state is the unit's, one game per process: the headless replay
// puts back the state it found, so a ghost can be made before the live game
// starts or between two of its ticks, and the game goes on as it was.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ghost.h"
#include "replay/replay_script.h"
#include "world/level.h"

namespace stickpuff::replay {

// Plays `script` on `level` and keeps, for every tick, where the figure was
// drawn (in the map's pixels) and which picture it showed: of the first try
// that reached the finish, or, when none did, of the last try that moved.
// A restart in the script, or a fall that started the level over, begins a
// new try.
std::shared_ptr<const app::TGhost> RecordGhost(const world::TLevel& level,
                                               const std::vector<TScriptEntry>& script);

// The ghost of the recording `text`, which messages call `name`, raced on
// `level`. Throws std::runtime_error, its message one line starting with
// `name`, for a recording that cannot be read, one made on another level,
// one too long to play through before a try (as a check of a run refuses
// it), or one whose replay stops on an error.
std::shared_ptr<const app::TGhost> ReadGhost(std::string_view text, const std::string& name,
                                             const world::TLevel& level);
// The same, from the file at `path` (--ghost); also when it cannot be read.
std::shared_ptr<const app::TGhost> ReadGhostFile(const std::filesystem::path& path,
                                                 const world::TLevel& level);

}  // namespace stickpuff::replay
