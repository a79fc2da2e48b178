/*
 * Converts waves to mono sounds at the device's rate and adds up the ones that are playing. The
 * sounds are fixed when a TMixer is built. Start puts an index into a ring buffer, and Mix and
 * Skip first drain that ring into playing slots, then advance each slot's position. The head and
 * tail counters order the hand-over, so the ring allows one thread in Start and one at a time in
 * Mix or Skip.
 */
#include "engine/mixer.h"

#include <algorithm>
#include <limits>

namespace stickpuff::engine {
namespace {

constexpr uint16_t kPcm = 1;
constexpr uint32_t kLowestRate = 1000;
constexpr uint32_t kHighestRate = 200000;

// The recorded frames as mono on the 16-bit scale.
std::vector<int32_t> DecodeMono(const TWave& wave) {
  const uint32_t channels = wave.Channels();
  const uint32_t bytes = wave.BitsPerSample() / 8u;
  const size_t frame_size = size_t{channels} * bytes;
  // The division drops an incomplete last frame: 7 bytes of 16-bit stereo hold 1 frame.
  // ConvertWave has already refused zero channels and other sample sizes, so frame_size is never
  // zero here.
  const size_t frames = wave.Samples.size() / frame_size;
  std::vector<int32_t> mono(frames);
  const uint8_t* at = wave.Samples.data();
  for (size_t f = 0; f < frames; ++f) {
    int32_t sum = 0;
    for (uint32_t c = 0; c < channels; ++c, at += bytes) {
      sum += bytes == 1 ? (int32_t{at[0]} - 128) * 256  // 8-bit is unsigned, 128 the silence
                        : int32_t{static_cast<int16_t>(at[0] | at[1] << 8)};
    }
    mono[f] = sum / static_cast<int32_t>(channels);
  }
  return mono;
}

}  // namespace

TMixSound ConvertWave(const TWave& wave, int32_t frequency) {
  const uint32_t rate = wave.SamplesPerSecond();
  const uint16_t bits = wave.BitsPerSample();
  if (wave.FormatTag() != kPcm || (bits != 8 && bits != 16) || wave.Channels() == 0 ||
      rate < kLowestRate || rate > kHighestRate || frequency <= 0) {
    return {};
  }
  const std::vector<int32_t> mono = DecodeMono(wave);
  if (mono.empty()) return {};

  // Output frame j lies at recorded position j * rate / frequency; the length
  // keeps the wave's duration.
  const uint64_t to = static_cast<uint64_t>(frequency);
  // Rounds up, so a fraction of a frame still gets one: 3 frames from 44100 to 22050 give 2. Each
  // j below length then satisfies j * rate < mono.size() * to, which keeps i inside mono.
  const uint64_t length = (mono.size() * to + rate - 1) / rate;
  TMixSound sound(static_cast<size_t>(length));
  for (uint64_t j = 0; j < length; ++j) {
    const uint64_t position = j * rate;
    const size_t i = static_cast<size_t>(position / to);
    const int64_t fraction = static_cast<int64_t>(position % to);
    const int64_t a = mono[i];
    // The last recorded sample has no successor and is held. Elsewhere a = 100 and b = 200 at half
    // way give 150.
    const int64_t b = i + 1 < mono.size() ? mono[i + 1] : a;
    sound[static_cast<size_t>(j)] =
        static_cast<int16_t>(a + (b - a) * fraction / static_cast<int64_t>(to));
  }
  return sound;
}

TMixer::TMixer(TDeviceFormat format, std::vector<TMixSound> sounds)
    : format_(format), sounds_(std::move(sounds)) {}

// Start relies on this to keep bad indexes and empty sounds out of the queue, so Mix and Skip
// index sounds_ without checking again.
bool TMixer::Playable(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < sounds_.size() &&
         !sounds_[static_cast<size_t>(index)].empty();
}

bool TMixer::Start(int32_t index) {
  if (!Playable(index)) return false;
  const uint32_t head = queue_head_.load(std::memory_order_relaxed);
  // The counters run freely and wrap at 2^32. Their unsigned difference is still the number
  // waiting, and the capacity divides 2^32, so slots stay consecutive across the wrap. The acquire
  // ensures a slot has been read before it is reused.
  if (head - queue_tail_.load(std::memory_order_acquire) >= kQueueCapacity) return false;
  queue_[head % kQueueCapacity] = index;
  // The release publishes the slot written above; storing head first could let the device thread
  // read a stale index.
  queue_head_.store(head + 1, std::memory_order_release);
  return true;
}

void TMixer::TakeQueuedStarts() {
  const uint32_t head = queue_head_.load(std::memory_order_acquire);
  uint32_t tail = queue_tail_.load(std::memory_order_relaxed);
  auto free_slot = playings_.begin();
  for (; tail != head; ++tail) {
    const int32_t sound = queue_[tail % kQueueCapacity];
    // The search resumes where the last one stopped, since the slots before it are known to be
    // taken.
    free_slot =
        std::find_if(free_slot, playings_.end(), [](const TPlaying& p) { return p.Sound < 0; });
    if (free_slot != playings_.end()) {
      *free_slot = {sound, 0};
    } else {
      playings_.push_back({sound, 0});  // no cap: one more slot
      // push_back may have invalidated the iterator. The end also records that no slot is free, so
      // further starts in this batch append directly.
      free_slot = playings_.end();
    }
  }
  queue_tail_.store(tail, std::memory_order_release);
}

void TMixer::Skip(size_t frames) {
  TakeQueuedStarts();
  for (TPlaying& playing : playings_) {
    if (playing.Sound < 0) continue;
    const size_t left = sounds_[static_cast<size_t>(playing.Sound)].size() - playing.Position;
    // Compares against what is left, so Position never passes the end; reaching it exactly frees
    // the slot, as in Mix.
    if (frames >= left) {
      playing = {};
    } else {
      playing.Position += frames;
    }
  }
}

void TMixer::Mix(std::span<int16_t> out) {
  TakeQueuedStarts();
  const size_t channels = format_.Channels > 0 ? static_cast<size_t>(format_.Channels) : 0;
  const size_t frames = channels > 0 ? out.size() / channels : 0;
  if (SoundingCount() == 0) {  // most buffers: nothing to add up
    std::fill(out.begin(), out.end(), int16_t{0});
    return;
  }
  sum_.assign(frames, 0);
  for (TPlaying& playing : playings_) {
    if (playing.Sound < 0) continue;
    const TMixSound& sound = sounds_[static_cast<size_t>(playing.Sound)];
    const size_t count = std::min(frames, sound.size() - playing.Position);
    const int16_t* from = sound.data() + playing.Position;
    for (size_t f = 0; f < count; ++f) sum_[f] += from[f];
    playing.Position += count;
    if (playing.Position == sound.size()) playing = {};
  }

  // The playings have already moved on by now, so returning early below loses only the sound, not
  // their progress.
  std::fill(out.begin(), out.end(), int16_t{0});
  const int32_t volume = volume_.load(std::memory_order_relaxed);
  if (silenced_.load(std::memory_order_relaxed) || volume == 0) return;
  if (volume != 100) {
    // Scaling comes before the clamp: a sum of 40000 at 50 per cent becomes 20000, where clamping
    // first would give 16383.
    for (size_t f = 0; f < frames; ++f) sum_[f] = sum_[f] * volume / 100;
  }
  for (size_t f = 0; f < frames; ++f) {
    const auto value = static_cast<int16_t>(std::clamp<int64_t>(
        sum_[f], std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(f * channels), channels, value);
  }
}

size_t TMixer::SoundingCount() const {
  return static_cast<size_t>(std::count_if(playings_.begin(), playings_.end(),
                                           [](const TPlaying& p) { return p.Sound >= 0; }));
}

}  // namespace stickpuff::engine
