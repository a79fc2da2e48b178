/*
 * Puts itself in the form timer's place and runs the former handler between two notifications.
 */
#include "replay/tick_tap.h"

#include "app/form1.h"

namespace stickpuff::replay {

// The handler is copied before OnTimer is replaced below; taken afterwards, Tick would call itself
// without end.
TTickTap::TTickTap(app::TForm1& form) : tick_(form.DXTimer1.OnTimer) {
  form.DXWaveList1.OnStart = [this](const engine::TWaveCollectionItem& wave) {
    sounds_.push_back(wave.Name);
  };
  form.DXTimer1.OnTimer = [this](uint32_t lag_count) { Tick(lag_count); };
}

void TTickTap::Tick(uint32_t lag_count) {
  // Cleared before the listeners run, so in BeforeTick the list is empty and in AfterTick it holds
  // this tick's waves.
  sounds_.clear();
  ++ticks_;
  BeforeTick.Notify(ticks_);
  try {
    if (tick_) tick_(lag_count);
  } catch (...) {
    AfterTick.Notify(ticks_);
    throw;
  }
  AfterTick.Notify(ticks_);
}

}  // namespace stickpuff::replay
