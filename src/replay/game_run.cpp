/*
 * Follows the form's ticks and writes what happens in them to up to three places: the run's
 * recording, the trace, and an in-memory recording of the current try. Before a tick the playback
 * gets its turn; a finish heard during the tick is only noted, and is written after the tick once
 * its keys are. Begin starts a run and its first try, a restart starts another try within the run,
 * and Finish completes the recording and reports a stored write error.
 */
#include "replay/game_run.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "app/form1.h"
#include "replay/recording_level.h"
#include "replay/trace_line.h"

namespace stickpuff::replay {

void TGameRun::Attach(app::TForm1& form, TTickTap& tap) {
  form_ = &form;
  tap_ = &tap;
  tick_subscriptions_.push_back(tap.BeforeTick.Add([this](uint64_t) { BeforeTick(); }));
  tick_subscriptions_.push_back(tap.AfterTick.Add([this](uint64_t) { AfterTick(); }));
  restart_subscription_ = form.Restarted.Add([this] { Restarted(); });
  finish_subscription_ = form.Finished.Add([this](uint64_t tick) { Finished(tick); });
  // Play may have been called before there was a form, so the key's state is caught up here.
  form.RestartKeyEnabled = !playback_.Playing();
}

void TGameRun::Begin(std::ostream* recording, const std::string& recording_name,
                     const world::TLevel& level) {
  recorder_.reset();
  ticks_ = 0;
  finish_under_way_.reset();
  finish_written_ = false;
  // Comes before the check for a recording, so tries are followed even when the run is not
  // recorded.
  StartTry(level);
  if (recording == nullptr) return;
  recorder_ = std::make_unique<TScriptWriter>(*recording, recording_name);
  WriteRecordingHeader(*recorder_, level);
}

void TGameRun::TraceTo(std::ostream* trace, const std::string& trace_name) {
  trace_ = trace;
  trace_name_ = trace_name;
}

void TGameRun::Play(std::vector<TScriptEntry> script) {
  playback_.Play(std::move(script));
  if (form_ != nullptr) form_->RestartKeyEnabled = !playback_.Playing();
}

void TGameRun::StopPlaying() {
  playback_.Stop();
  if (form_ != nullptr) form_->RestartKeyEnabled = true;
}

std::string TGameRun::RunUnderWay() const {
  return recorder_ ? recorder_->RunUnderWay() : std::string();
}

template <class F>
void TGameRun::Writing(F&& write) {
  // After the first failure nothing more is written; the stored text remains for Finish to throw.
  if (!write_error_.empty()) return;
  try {
    write();
  } catch (const std::exception& error) {
    write_error_ = error.what();
    throw;
  }
}

void TGameRun::BeforeTick() {
  playback_.BeforeTick(*form_);
  // Only set here, never cleared, so a single played tick marks the whole try even if the player
  // takes over later.
  if (playback_.Playing()) try_played_ = true;
}

void TGameRun::Restarted() {
  if (recorder_) Writing([&] { recorder_->Restart(); });
  StartTry(form_->Level);
}

void TGameRun::Finished(uint64_t finish_tick) {
  // The run's recording takes its first finish only, while each try keeps its own.
  if (!finish_written_) finish_under_way_ = finish_tick;
  try_finish_under_way_ = finish_tick;
}

void TGameRun::StartTry(const world::TLevel& level) {
  try_text_.str({});
  try_recorder_.reset();
  try_finish_under_way_.reset();
  if (!level.Finish) return;  // a level to play about in: no try ever finishes
  try_recorder_ = std::make_unique<TScriptWriter>(try_text_, "the try");
  WriteRecordingHeader(*try_recorder_, level);
  try_played_ = playback_.Playing();
}

void TGameRun::AddToTry() {
  if (!try_recorder_) return;  // finished: the figure stands until the next try
  const engine::TDXInput& input = form_->DXInput1;
  try_recorder_->Add({input.InputLeft(), input.InputRight(), input.InputJump(), input.InputFart()});
  if (!try_finish_under_way_) return;
  try_recorder_->Finish();
  try_recorder_->Comment(FinishLineText(*try_finish_under_way_));
  // The text and ticks are copied out and the try is cleared before the listeners run, so that a
  // listener calling Begin does not have its new try wiped afterwards.
  const std::string text = try_text_.str();
  const uint64_t ticks = *try_finish_under_way_;
  try_recorder_.reset();
  try_finish_under_way_.reset();
  // The finished try refers to the local text, so a listener must copy the recording if it keeps
  // it.
  TryFinished.Notify({ticks, text, try_played_});
}

void TGameRun::AfterTick() {
  ++ticks_;
  if (recorder_) {
    const engine::TDXInput& input = form_->DXInput1;
    Writing([&] {
      recorder_->Add({input.InputLeft(), input.InputRight(), input.InputJump(), input.InputFart()});
      if (finish_under_way_) {
        // Right after the keys of the finishing tick, so the line stands where the finish was.
        recorder_->Finish();
        recorder_->Comment(FinishLineText(*finish_under_way_));
        finish_written_ = true;
      }
    });
  }
  // Cleared even without a recorder, so that a finish cannot be written with a later tick's keys.
  finish_under_way_.reset();
  if (trace_ != nullptr) Writing([&] { WriteTraceLine(); });
  // Last, so the listeners of a finished try hear of it after the recording and trace have this
  // tick.
  AddToTry();
}

void TGameRun::WriteTraceLine() {
  trace_line_.clear();
  AppendTraceLine(trace_line_, ticks_, *form_, tap_->SoundsOfTick());
  trace_line_ += '\n';
  // Cleared so that a failure below is not explained by an older error.
  errno = 0;
  trace_->write(trace_line_.data(), static_cast<std::streamsize>(trace_line_.size()));
  trace_->flush();
  if (!*trace_) {
    const int error = errno;
    throw std::runtime_error("cannot write " + trace_name_ + ": " +
                             (error != 0 ? std::string(std::strerror(error)) : "unknown error"));
  }
}

void TGameRun::Finish() {
  if (recorder_ && write_error_.empty()) {
    try {
      recorder_->Finish();
    } catch (const std::exception& error) {
      // Stored before it is thrown, so another call reports the same failure without writing
      // again.
      write_error_ = error.what();
    }
  }
  if (!write_error_.empty()) throw std::runtime_error(write_error_);
}

}  // namespace stickpuff::replay
