#pragma once
// The wave list: named waves that play on the sound device.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "engine/name_index.h"
#include "engine/wave.h"

namespace stickpuff::engine {

class TDXSound;
class TDXWaveList;

class TWaveCollectionItem {
 public:
  std::string Name;
  bool Looped = false;
  int32_t MaxPlayingCount = 0;  // 0: no cap on copies sounding at once
  TWave Wave;

  // Starts one playing from the beginning. Never blocks; without a sound device
  // it returns at once, silently. The game always passes false.
  void StartWave(bool WaitToEnd);

 private:
  friend class TDXWaveList;
  TDXWaveList* list_ = nullptr;
  int32_t index_ = 0;
};

class TDXWaveList {
 public:
  // The device the entries play on; null plays nothing.
  TDXSound* DXSound = nullptr;
  // Told of every start, device or not (the replay tool's trace listens here).
  std::function<void(const TWaveCollectionItem&)> OnStart;

  // Appends an entry; entries keep their addresses for the life of the list.
  TWaveCollectionItem& Add(TWaveCollectionItem item);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

  // The entry named `name`, any letter case. Throws "Wave '%s' not found".
  TWaveCollectionItem& FindWave(std::string_view name);
  // The entry at `index` (0-based). Throws for an index outside the list.
  TWaveCollectionItem& WaveAt(int32_t index);

 private:
  friend class TWaveCollectionItem;
  std::deque<TWaveCollectionItem> items_;
  TNameIndex index_;
};

}  // namespace stickpuff::engine
