/*
 * Turns a recording's text into a script and the level to play it on. Levels are matched by
 * digest, first the one being played and then the shipped ones, so a map's name decides nothing.
 * Text that names no level is accepted for the level being played.
 */
#include "replay/opened_run.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "app/level_choice.h"
#include "replay/recording_level.h"
#include "replay/recording_reader.h"

namespace stickpuff::replay {
namespace {

// The shipped level whose fingerprint is `digest`, if any. A shipped map that
// cannot be read is no match.
std::optional<world::TLevel> ShippedLevelWithDigest(
    const std::string& digest, const std::vector<std::filesystem::path>& folders,
    const world::IFileGate& gate) {
  for (const std::string& name : app::ShippedLevelNames(folders)) {
    try {
      world::TLevel level = app::LoadLevel(name, folders, gate);
      if (LevelTagOf(level).Digest == digest) return level;
    } catch (const std::exception&) {
      continue;
    }
  }
  return std::nullopt;
}

}  // namespace

TOpenedRun OpenRun(std::string_view text, const std::string& name, const world::TLevel& playing,
                   const std::vector<std::filesystem::path>& shipped_folders,
                   const world::IFileGate& gate) {
  TRecording recording = ReadRecording(text, name);
  // Starts as the answer for the level being played; only the script is moved out, because the
  // header is still needed below.
  TOpenedRun run{std::move(recording.Script), playing, false};
  const std::optional<TLevelTag> recorded = RecordedLevel(recording.Header);
  if (!recorded || recorded->Digest == LevelTagOf(playing).Digest) return run;
  std::optional<world::TLevel> shipped =
      ShippedLevelWithDigest(recorded->Digest, shipped_folders, gate);
  if (!shipped) {
    // Without a match the run is refused rather than played on another map, where the same inputs
    // could move the figure differently.
    throw std::runtime_error(
        name + " was recorded on the level " + DescribedLevel(*recorded) +
        ", which is neither the level played now nor one that comes "
        "with the game: open that map first (\u201cOpen level\u2026\u201d), then the run");
  }
  run.Level = std::move(*shipped);
  run.OtherLevel = true;
  return run;
}

}  // namespace stickpuff::replay
