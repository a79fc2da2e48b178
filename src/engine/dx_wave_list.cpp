/*
 * Keeps named waves and passes their starts on to the sound device. Add ties an entry to its list
 * and position, lookups return the stored entry itself, and StartWave reports the start before
 * handing that position to the device. An entry outside a list starts nothing.
 */
#include <cstddef>

#include "engine/dx_wave_list.h"

#include <string>

#include "engine/component_error.h"
#include "engine/dx_sound.h"

namespace stickpuff::engine {

void TWaveCollectionItem::StartWave(bool WaitToEnd) {
  (void)WaitToEnd;  // waiting is never wanted: a frame must not stall on a sound
  if (list_ == nullptr) return;
  if (list_->OnStart) list_->OnStart(*this);
  if (list_->DXSound != nullptr) list_->DXSound->Start(index_);
}

TWaveCollectionItem& TDXWaveList::Add(TWaveCollectionItem item) {
  item.list_ = this;
  item.index_ = Count();
  items_.push_back(std::move(item));
  // The index holds views into the stored names. Appending to a deque moves no entry, so those
  // views stay valid as long as no Name is changed.
  std::vector<std::string_view> names;
  names.reserve(items_.size());
  for (const auto& entry : items_) names.emplace_back(entry.Name);
  index_.Rebuild(names);
  return items_.back();
}

TWaveCollectionItem& TDXWaveList::FindWave(std::string_view name) {
  const int32_t at = index_.Find(name);
  if (at < 0) throw EComponentError(FormatMessage("Wave '%s' not found", name));
  return items_[static_cast<size_t>(at)];
}

TWaveCollectionItem& TDXWaveList::WaveAt(int32_t index) {
  if (index < 0 || index >= Count()) {
    throw EComponentError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return items_[static_cast<size_t>(index)];
}

}  // namespace stickpuff::engine
