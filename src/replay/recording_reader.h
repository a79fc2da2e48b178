#pragma once
// Every reader of a recording (the game's --play, a run opened in the web
// page, the replay tool) reads it here, whole, before its first tick, and
// refuses the same things the same way: a line that cannot be read, or a
// recording longer than its ticks can be counted. Which level it plays on is
// the reader's own question (see recording_level.h); the tag it names is here.

#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay_script.h"

namespace stickpuff::replay {

struct TRecording {
  std::vector<TScriptEntry> Script;
  TScriptHeader Header;
  uint64_t Ticks = 0;  // the frames of all its entries
};

// A recording that cannot be played. what() starts with the recording's name.
class ERecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the recording that messages call `name` ("run.rec: line 4: ...").
// Throws ERecordingError.
TRecording ReadRecording(std::istream& in, const std::string& name);
TRecording ReadRecording(std::string_view text, const std::string& name);

}  // namespace stickpuff::replay
