#pragma once
// The mixer behind the sound device. Waves are turned into the device's sample
// format once, when the device opens; after that a start only queues the index
// of a sound, and the device's own thread sums every sounding playing into its
// buffers. The two threads meet only in a lock-free queue of starts and one
// atomic flag, so the game's thread never waits for the device, not even for a
// device that has stopped asking for buffers.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/wave.h"

namespace stickpuff::engine {

// The buffers a device asks for: signed 16-bit samples, `Channels` of them per
// frame, interleaved, `Frequency` frames per second.
struct TDeviceFormat {
  int32_t Frequency = 0;
  int32_t Channels = 0;
};

// One sound ready to mix: signed 16-bit mono at the device's frequency.
using TMixSound = std::vector<int16_t>;

// Turns a wave into a sound at `frequency` frames per second (linear
// interpolation between the recorded samples; several channels are averaged).
// Takes 8-bit unsigned and 16-bit signed PCM at 1 kHz to 200 kHz; anything
// else, or a wave without a whole sample, gives an empty sound, which plays
// nothing.
TMixSound ConvertWave(const TWave& wave, int32_t frequency);

class TMixer {
 public:
  // Starts that may wait between two buffers; more are dropped. A device that
  // has stopped asking for buffers fills the queue, and the game goes on.
  static constexpr uint32_t kQueueCapacity = 1024;

  // `sounds[i]` is what Start(i) plays.
  TMixer(TDeviceFormat format, std::vector<TMixSound> sounds);

  const TDeviceFormat& Format() const { return format_; }
  // Whether Start(index) can make a sound at all.
  bool Playable(int32_t index) const;

  // Game thread. Queues one playing of sound `index`, from its beginning, to
  // begin with the next buffer; never waits. Returns false when the start is
  // dropped: an index with no playable sound, or a full queue.
  bool Start(int32_t index);
  // Game thread. While silenced the playings run on unheard, as they would
  // behind a muted speaker.
  void SetSilenced(bool silenced) { silenced_.store(silenced, std::memory_order_relaxed); }
  // Game thread. The master volume, 0 to 100 per cent of the sounds as they
  // were made; from the next buffer on. At 100 the mix is exactly the sum.
  void SetVolume(int32_t percent) {
    volume_.store(std::clamp(percent, 0, 100), std::memory_order_relaxed);
  }

  // Device thread. Fills `out` (whole frames) with the sum of every sounding
  // playing, scaled by the volume and then clamped to the 16-bit range, and
  // moves the playings on. A playing
  // that reaches its end frees its slot for a later start.
  void Mix(std::span<int16_t> out);

  // Device thread, or the game's while the device is paused: moves every
  // playing on by `frames` frames, as Mix would, and hears nothing.
  void Skip(size_t frames);

  // Device thread, or any thread while the device is stopped: playings that
  // still sound, and the slots made for playings so far (sounding or free).
  size_t SoundingCount() const;
  size_t SlotCount() const { return playings_.size(); }

 private:
  struct TPlaying {
    int32_t Sound = -1;  // -1: a free slot
    size_t Position = 0;
  };
  void TakeQueuedStarts();

  const TDeviceFormat format_;
  const std::vector<TMixSound> sounds_;

  std::array<int32_t, kQueueCapacity> queue_{};
  std::atomic<uint32_t> queue_head_{0};  // moved on by the game thread only
  std::atomic<uint32_t> queue_tail_{0};  // moved on by the device thread only
  std::atomic<bool> silenced_{false};
  std::atomic<int32_t> volume_{100};

  // Device thread only.
  std::vector<TPlaying> playings_;
  std::vector<int64_t> sum_;  // wide enough that no number of playings wraps it
};

}  // namespace stickpuff::engine
