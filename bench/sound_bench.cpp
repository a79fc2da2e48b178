// The sound device's costs: a start on the game's thread, one buffer of the
// audio thread's mix with a number of playings sounding, and the one-time
// conversion of a wave when the device opens.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/mixer.h"

namespace stickpuff {
namespace {

// A fart-sized wave: 8977 samples of 8-bit mono at 11025 per second.
engine::TWave StoredSizeWave() {
  engine::TWave wave;
  wave.Format = {1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0};
  wave.Samples.resize(8977);
  for (size_t i = 0; i < wave.Samples.size(); ++i) wave.Samples[i] = static_cast<uint8_t>(i * 37);
  return wave;
}

constexpr engine::TDeviceFormat kDevice{44100, 2};
constexpr size_t kBufferFrames = 512;  // what the SDL back end asks for

void BM_ConvertWaveWhenTheDeviceOpens(benchmark::State& state) {
  const engine::TWave wave = StoredSizeWave();
  for (auto _ : state) benchmark::DoNotOptimize(engine::ConvertWave(wave, kDevice.Frequency));
}
BENCHMARK(BM_ConvertWaveWhenTheDeviceOpens);

// A batch of starts as the game's thread makes them; the device takes them
// between batches, outside the timing.
void BM_StartOnTheGameThread(benchmark::State& state) {
  constexpr int kBatch = 256;
  engine::TMixer mixer(kDevice, {engine::TMixSound(1, 1000)});
  std::vector<int16_t> buffer(kBufferFrames * 2);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(mixer.Start(0));
    state.PauseTiming();
    mixer.Mix(buffer);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_StartOnTheGameThread);

// One buffer of the audio thread with `range(0)` playings sounding through it;
// 512 frames last 11.6 ms at 44.1 kHz. The playings last ten seconds and are
// started anew, outside the timing, when they end.
void BM_MixOneBuffer(benchmark::State& state) {
  const auto playings = static_cast<int>(state.range(0));
  engine::TMixer mixer(kDevice, {engine::TMixSound(10 * 44100, 1000)});
  std::vector<int16_t> buffer(kBufferFrames * 2);
  for (auto _ : state) {
    if (playings > 0 && mixer.SoundingCount() == 0) {
      state.PauseTiming();
      for (int i = 0; i < playings; ++i) mixer.Start(0);
      state.ResumeTiming();
    }
    mixer.Mix(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["playings"] = playings;
}
BENCHMARK(BM_MixOneBuffer)->Arg(0)->Arg(2)->Arg(8)->Arg(64);

}  // namespace
}  // namespace stickpuff
