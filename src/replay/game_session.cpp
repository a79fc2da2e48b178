#include "replay/game_session.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "replay/recording_level.h"
#include "replay/trace_line.h"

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

std::vector<TScriptEntry> ReadRecording(const std::filesystem::path& path,
                                        const world::TLevel& level) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw ESessionError("cannot open the recording " + Quoted(path) + ": " + SystemMessage(errno));
  }
  try {
    TScriptHeader header;
    std::vector<TScriptEntry> script = ReadScript(in, &header);
    TotalFrames(script);  // refuses a recording longer than can be counted
    CheckRecordedLevel(header, level, Quoted(path));
    return script;
  } catch (const EScriptError& error) {
    throw ESessionError(path.string() + ": " + error.what());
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
    : playback_(live_keyboard, live_joystick) {
  RefuseSharedFiles(files);
  // Everything is read or created before any tick, so a bad file stops the game before it starts.
  if (files.Play) {
    playback_.Play(ReadRecording(*files.Play, level));
    plays_ = true;
  }
  if (files.Record) {
    Create(record_file_, *files.Record, "recording");
    recorder_ = std::make_unique<TScriptWriter>(record_file_, Quoted(*files.Record));
    try {
      WriteRecordingHeader(*recorder_, level);
    } catch (const std::exception& error) {
      throw ESessionError(error.what());
    }
  }
  if (files.Trace) {
    Create(trace_file_, *files.Trace, "trace");
    trace_name_ = Quoted(*files.Trace);
  }
}

// A session left without Finish (the game ended by an error) still writes its last run.
TGameSession::~TGameSession() {
  try {
    if (recorder_ && write_error_.empty()) recorder_->Finish();
  } catch (const std::exception&) {
    // Nowhere left to report it; the runs before it are in the file.
  }
}

void TGameSession::Attach(app::TForm1& form) {
  if (!plays_ && !recorder_ && !trace_file_.is_open()) return;
  form_ = &form;
  tap_ = std::make_unique<TTickTap>(form);
  tap_->BeforeTick = [this](uint64_t) { BeforeTick(); };
  tap_->AfterTick = [this](uint64_t tick) { AfterTick(tick); };
  form.OnRestart = [this] { Restarted(); };
  form.RestartKeyEnabled = !playback_.Playing();
}

void TGameSession::BeforeTick() {
  playback_.BeforeTick(*form_);
}

void TGameSession::Restarted() {
  if (!recorder_ || !write_error_.empty()) return;
  try {
    recorder_->Restart();
  } catch (const std::exception& error) {
    write_error_ = error.what();
    throw;
  }
}

void TGameSession::AfterTick(uint64_t tick) {
  // A file that fails is reported once, through the tick's error, and then left alone.
  if (recorder_ && write_error_.empty()) {
    const engine::TDXInput& input = form_->DXInput1;
    try {
      recorder_->Add({input.InputLeft(), input.InputRight(), input.InputJump(), input.InputFart()});
    } catch (const std::exception& error) {
      write_error_ = error.what();
      throw;
    }
  }
  if (trace_file_.is_open() && write_error_.empty()) WriteTraceLine(tick);
}

void TGameSession::WriteTraceLine(uint64_t tick) {
  trace_line_.clear();
  AppendTraceLine(trace_line_, tick, *form_, tap_->SoundsOfTick());
  trace_line_ += '\n';
  errno = 0;
  trace_file_.write(trace_line_.data(), static_cast<std::streamsize>(trace_line_.size()));
  trace_file_.flush();  // a trace cut short by a crash still shows the ticks before it
  if (!trace_file_) {
    write_error_ = "cannot write " + trace_name_ + ": " + SystemMessage(errno);
    throw std::runtime_error(write_error_);
  }
}

void TGameSession::Finish() {
  if (recorder_ && write_error_.empty()) {
    try {
      recorder_->Finish();
    } catch (const std::exception& error) {
      write_error_ = error.what();
    }
  }
  if (!write_error_.empty()) throw std::runtime_error(write_error_);
}

}  // namespace stickpuff::replay
