/*
 * Answers key queries from the inputs held last, and walks a script by two counters: the current
 * entry and the frames already given from it.
 */
#include "replay/scripted_input.h"

namespace stickpuff::replay {

bool TScriptedKeyboard::KeyDown(uint32_t virtual_key) {
  switch (virtual_key) {
    case KeyLeft:
      return held_.Left;
    case KeyRight:
      return held_.Right;
    case KeyJump:
      return held_.Jump;
    case KeyFart:
      return held_.Fart;
    default:
      return false;
  }
}

// Leaves an entry of 3 frames once 3 are given, and one of 0 frames at once; a restart stops it,
// since only TakeRestart may step over that.
void TScriptCursor::SkipGivenEntries() {
  while (entry_ < script_.size() && !script_[entry_].Restart &&
         frames_given_ >= script_[entry_].Frames) {
    ++entry_;
    frames_given_ = 0;
  }
}

bool TScriptCursor::TakeRestart() {
  SkipGivenEntries();
  if (entry_ >= script_.size() || !script_[entry_].Restart) return false;
  ++entry_;
  frames_given_ = 0;
  return true;
}

std::optional<TInputs> TScriptCursor::Next() {
  while (TakeRestart()) {
  }
  if (entry_ >= script_.size()) return std::nullopt;
  ++frames_given_;
  return script_[entry_].Inputs;
}

}  // namespace stickpuff::replay
