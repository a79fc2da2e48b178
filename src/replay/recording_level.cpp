#include "replay/recording_level.h"

#include <stdexcept>

#include "world/level_digest.h"

namespace stickpuff::replay {
namespace {

std::string Described(const TLevelTag& tag) {
  return "'" + tag.Name + "' (sha256 " + tag.Digest.substr(0, 12) + "...)";
}

}  // namespace

TLevelTag LevelTagOf(const world::TLevel& level) {
  return {world::LevelDigest(level), level.Name};
}

std::optional<TLevelTag> RecordedLevel(const TScriptHeader& header) {
  if (header.Level) return header.Level;
  if (header.IsRecording) return LevelTagOf(world::BuiltInLevel());
  return std::nullopt;
}

void CheckRecordedLevel(const TScriptHeader& header, const world::TLevel& level,
                        const std::string& name) {
  const std::optional<TLevelTag> recorded = RecordedLevel(header);
  if (!recorded) return;
  const TLevelTag playing = LevelTagOf(level);
  if (recorded->Digest == playing.Digest) return;
  throw std::runtime_error(name + " was recorded on the level " + Described(*recorded) +
                           ", not on the level " + Described(playing) +
                           " played now; give that level with --level");
}

}  // namespace stickpuff::replay
