/*
 * Reads a whole recording and counts its ticks before handing anything back, turning a
 * std::exception from either step into an ERecordingError that starts with the recording's name.
 */
#include "replay/recording_reader.h"

#include <exception>
#include <sstream>

namespace stickpuff::replay {

TRecording ReadRecording(std::istream& in, const std::string& name) {
  TRecording recording;
  try {
    recording.Script = ReadScript(in, &recording.Header);
    recording.Ticks = TotalFrames(recording.Script);  // refuses one too long to count
  } catch (const std::exception& error) {
    throw ERecordingError(name + ": " + error.what());
  }
  return recording;
}

TRecording ReadRecording(std::string_view text, const std::string& name) {
  std::istringstream in{std::string(text)};
  return ReadRecording(in, name);
}

}  // namespace stickpuff::replay
