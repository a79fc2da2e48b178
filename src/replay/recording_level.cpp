/*
 * Ties a recording to the level it was made on by comparing fingerprints. WriteRecordingHeader
 * puts the level's digest and name into comments, and CheckRecordedLevel later computes the digest
 * of the level being played and compares it with the recorded one. Only digests decide; names
 * serve the messages.
 */
#include "replay/recording_level.h"

#include <stdexcept>

#include "app/version.h"
#include "world/level_digest.h"

namespace stickpuff::replay {

TLevelTag LevelTagOf(const world::TLevel& level) {
  return {world::LevelDigest(level), level.Name};
}

void WriteRecordingHeader(TScriptWriter& writer, const world::TLevel& level) {
  // ReadComment marks a script as a recording by the leading "stickpuff " and a later "
  // recording", so both must stay in this text.
  writer.Comment(std::string("stickpuff ") + app::kVersion +
                 " recording: '<ticks> <inputs held>' a line; stickpuff --play or "
                 "stickpuff-replay read it");
  writer.Comment(LevelTagText(LevelTagOf(level)));
}

std::string DescribedLevel(const TLevelTag& tag) {
  return "'" + tag.Name + "' (sha256 " + tag.Digest.substr(0, 12) + "...)";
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
  throw std::runtime_error(name + " was recorded on the level " + DescribedLevel(*recorded) +
                           ", not on the level " + DescribedLevel(playing) +
                           " played now; give that level with --level");
}

}  // namespace stickpuff::replay
