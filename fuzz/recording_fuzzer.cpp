// ReadRecording (the one reader every player of a recording uses) on any
// bytes, then CheckRecordedLevel against the built-in level: a recording is
// either read whole or refused with one ERecordingError line naming it; what
// is read holds only runs of at least one frame and
// bare restarts; a level line read is 64 lowercase hex digits whose comment,
// written back as the game writes it, reads the same; and a recording is
// either let play or refused with a runtime_error, nothing else.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "replay/recording_level.h"
#include "replay/recording_reader.h"
#include "replay/replay_script.h"
#include "world/level.h"

namespace {

using namespace stickpuff::replay;

void CheckEntries(const std::vector<TScriptEntry>& script) {
  for (const TScriptEntry& entry : script) {
    if (entry.Restart ? (entry.Frames != 0 || !(entry.Inputs == TInputs{})) : entry.Frames == 0) {
      std::abort();
    }
  }
}

void CheckLevelLine(const TLevelTag& tag) {
  if (tag.Digest.size() != 64 ||
      tag.Digest.find_first_not_of("0123456789abcdef") != std::string::npos) {
    std::abort();
  }
  std::istringstream again("# stickpuff recording\n# " + LevelTagText(tag) + "\n");
  TScriptHeader header;
  if (!ReadScript(again, &header).empty() || !header.IsRecording || !header.Level ||
      header.Level->Digest != tag.Digest) {
    std::abort();
  }
  // A name read from one line keeps all but a carriage return, which the writer shows as '?'.
  std::string name = tag.Name;
  for (char& c : name) c = c == '\r' ? '?' : c;
  if (header.Level->Name != name) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const stickpuff::world::TLevel built_in = stickpuff::world::BuiltInLevel();
  TRecording recording;
  try {
    recording =
        ReadRecording(std::string_view(reinterpret_cast<const char*>(data), size), "the script");
  } catch (const ERecordingError& error) {
    const std::string_view what(error.what());
    if (what.rfind("the script: ", 0) != 0 || what.find('\n') != std::string_view::npos) {
      std::abort();
    }
    return 0;
  }
  const TScriptHeader& header = recording.Header;
  CheckEntries(recording.Script);
  if (header.Level) CheckLevelLine(*header.Level);
  try {
    CheckRecordedLevel(header, built_in, "the script");
  } catch (const std::runtime_error& error) {
    if (std::string_view(error.what()).rfind("the script was recorded on the level ", 0) != 0) {
      std::abort();
    }
  }
  return 0;
}
