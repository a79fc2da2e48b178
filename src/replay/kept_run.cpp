#include "replay/kept_run.h"

#include <utility>

#include "app/form1.h"
#include "replay/recording_level.h"
#include "replay/tick_tap.h"
#include "replay/trace_line.h"

namespace stickpuff::replay {

void TKeptRun::Attach(app::TForm1& form, TTickTap& tap) {
  form_ = &form;
  tap_ = &tap;
  tap.BeforeTick = [this](uint64_t) { playback_.BeforeTick(*form_); };
  tap.AfterTick = [this](uint64_t) { AfterTick(); };
  form.OnRestart = [this] {
    if (recorder_) recorder_->Restart();
  };
  BeginRecording(form.Level);
}

void TKeptRun::PlayLevel(const world::TLevel& level) {
  playback_.Stop();
  Begin(level);
  form_->RestartKeyEnabled = true;
}

void TKeptRun::PlayRecording(const world::TLevel& level, std::vector<TScriptEntry> script) {
  Begin(level);
  playback_.Play(std::move(script));
  form_->RestartKeyEnabled = !playback_.Playing();
}

void TKeptRun::Begin(const world::TLevel& level) {
  // The restart belongs to no run: the old one ends before it, the new one starts after.
  recorder_.reset();
  form_->Level = level;
  form_->Restart();
  BeginRecording(level);
}

void TKeptRun::BeginRecording(const world::TLevel& level) {
  recording_.str("");
  recording_.clear();
  recorder_ = std::make_unique<TScriptWriter>(recording_, "the run");
  WriteRecordingHeader(*recorder_, level);
  ticks_ = 0;
  trace_.clear();
}

void TKeptRun::AfterTick() {
  ++ticks_;
  const engine::TDXInput& input = form_->DXInput1;
  recorder_->Add({input.InputLeft(), input.InputRight(), input.InputJump(), input.InputFart()});
  if (keep_trace_) {
    AppendTraceLine(trace_, ticks_, *form_, tap_->SoundsOfTick());
    trace_ += '\n';
  }
}

std::string TKeptRun::RecordingText() const {
  return recording_.str() + recorder_->RunUnderWay();
}

}  // namespace stickpuff::replay
