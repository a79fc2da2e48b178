/*
 * Restarts the form and the in-memory recording together, so that the kept text covers one run
 * from its level's start. Follow has to come first, since it supplies the form that later starts
 * use.
 */
#include "replay/kept_run.h"

#include <utility>

#include "app/form1.h"

namespace stickpuff::replay {

void TKeptRun::Follow(app::TForm1& form) {
  form_ = &form;
  BeginRecording(form.Level);
}

void TKeptRun::PlayLevel(const world::TLevel& level) {
  run_.StopPlaying();
  Begin(level);
}

void TKeptRun::PlayRecording(const world::TLevel& level, std::vector<TScriptEntry> script) {
  Begin(level);
  // Given after the restart, so that the script meets the level's first tick.
  run_.Play(std::move(script));
}

void TKeptRun::Begin(const world::TLevel& level) {
  // The restart belongs to no run: the old one ends before it, the new one starts after.
  run_.Begin(nullptr, {}, level);
  form_->Level = level;
  form_->Restart();
  BeginRecording(level);
}

void TKeptRun::BeginRecording(const world::TLevel& level) {
  // str("") empties the text; clear() resets only the error state.
  recording_.str("");
  recording_.clear();
  trace_.str("");
  trace_.clear();
  run_.Begin(&recording_, "the run", level);
}

void TKeptRun::KeepTrace(bool keep) {
  run_.TraceTo(keep ? &trace_ : nullptr, "the run's trace");
}

std::string TKeptRun::RecordingText() const {
  return recording_.str() + run_.RunUnderWay();
}

}  // namespace stickpuff::replay
