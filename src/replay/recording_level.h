#pragma once
// A recording plays back exactly only on the level it was made on, so each
// names its level by fingerprint, and playing it on another is refused before
// the first tick with a message naming both.

#include <optional>
#include <string>

#include "replay/replay_script.h"
#include "world/level.h"

namespace stickpuff::replay {

// The tag a recording made on `level` carries.
TLevelTag LevelTagOf(const world::TLevel& level);

// Writes the comments every recording starts with: what made it, and the
// level it is made on.
void WriteRecordingHeader(TScriptWriter& writer, const world::TLevel& level);

// A level as messages about recordings name it: its name and the start of its
// fingerprint.
std::string DescribedLevel(const TLevelTag& tag);

// The level a script says it was made on: the one its level line names; the
// built-in level for a recording from before recordings named their level;
// none for a script written by hand, which any level may play.
std::optional<TLevelTag> RecordedLevel(const TScriptHeader& header);

// Throws std::runtime_error when the script `name` was made on a level other
// than `level`.
void CheckRecordedLevel(const TScriptHeader& header, const world::TLevel& level,
                        const std::string& name);

}  // namespace stickpuff::replay
