/*
 * Connects a run to the files named for it: one to play, one to record to and one to trace to. The
 * constructor first refuses shared names, then reads the recording to play, and only then creates
 * output files, because creating one empties it. Problems met in this setup are thrown as
 * ESessionError. Finish completes the run and passes on its errors; the destructor does the same
 * quietly when Finish was not called.
 */
#include "replay/game_session.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "replay/recording_level.h"
#include "replay/recording_reader.h"

namespace stickpuff::replay {
namespace {

std::string Quoted(const std::filesystem::path& path) {
  std::string quoted(1, '\'');
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

std::string SystemMessage(int error) {
  return error != 0 ? std::string(std::strerror(error)) : std::string("unknown error");
}

// Whether two names reach the same file, existing or not.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  // This settles links and existing files. Names of files yet to be created fall through to a
  // comparison of resolved paths, where /runs/./a.rec equals /runs/a.rec.
  if (std::filesystem::equivalent(a, b, error)) return true;
  const auto canonical_a = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const auto canonical_b = std::filesystem::weakly_canonical(b, error);
  return !error && canonical_a == canonical_b;
}

void RefuseSharedFiles(const TSessionFiles& files) {
  const std::pair<const char*, const std::optional<std::filesystem::path>*> named[] = {
      {"--record", &files.Record}, {"--play", &files.Play}, {"--trace", &files.Trace}};
  for (size_t i = 0; i < std::size(named); ++i) {
    // Starting at i + 1 compares each pair once and no name with itself; options that were not
    // given are skipped below.
    for (size_t j = i + 1; j < std::size(named); ++j) {
      const auto& a = *named[i].second;
      const auto& b = *named[j].second;
      if (a && b && SameFile(*a, *b)) {
        throw ESessionError(std::string(named[i].first) + " and " + named[j].first +
                            " name the same file " + Quoted(*a));
      }
    }
  }
}

std::vector<TScriptEntry> ReadPlayed(const std::filesystem::path& path,
                                     const world::TLevel& level) {
  // Cleared so that the message does not show an error left by an earlier call.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw ESessionError("cannot open the recording " + Quoted(path) + ": " + SystemMessage(errno));
  }
  try {
    TRecording recording = ReadRecording(in, path.string());
    CheckRecordedLevel(recording.Header, level, Quoted(path));
    // The script is a member of a local, which a plain return would copy.
    return std::move(recording.Script);
  } catch (const std::exception& error) {
    throw ESessionError(error.what());
  }
}

void Create(std::ofstream& file, const std::filesystem::path& path, const char* what) {
  errno = 0;
  file.open(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    throw ESessionError(std::string("cannot create the ") + what + " " + Quoted(path) + ": " +
                        SystemMessage(errno));
  }
}

}  // namespace

TGameSession::TGameSession(const TSessionFiles& files, const world::TLevel& level,
                           engine::IKeyboardSource& live_keyboard,
                           engine::IJoystickSource& live_joystick)
    : run_(live_keyboard, live_joystick) {
  RefuseSharedFiles(files);
  // Everything is read or created before any tick, so a bad file stops the game before it starts.
  if (files.Play) run_.Play(ReadPlayed(*files.Play, level));
  // By now the played recording has been read and accepted, so a bad one leaves an existing file
  // at this path untouched.
  if (files.Record) Create(record_file_, *files.Record, "recording");
  try {
    // Begin follows Play because the first try notes at its start whether a recording is playing.
    run_.Begin(files.Record ? &record_file_ : nullptr,
               files.Record ? Quoted(*files.Record) : std::string(), level);
  } catch (const std::exception& error) {
    throw ESessionError(error.what());
  }
  if (files.Trace) {
    Create(trace_file_, *files.Trace, "trace");
    run_.TraceTo(&trace_file_, Quoted(*files.Trace));
  }
}

// A session left without Finish (the game ended by an error) still writes its last run.
TGameSession::~TGameSession() {
  // An exception leaving a destructor would end the program, so a failed last write is swallowed.
  try {
    if (!finished_) run_.Finish();
  } catch (const std::exception&) {
    // Nowhere left to report it; the runs before it are in the file.
  }
}

void TGameSession::Finish() {
  // Set before the call that may throw, so that the destructor does not try to finish the run a
  // second time.
  finished_ = true;
  run_.Finish();
}

}  // namespace stickpuff::replay
