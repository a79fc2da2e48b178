// stickpuff-compose-time [BATCHES]: times composing a frame (fill, sky, tiles,
// sprites) and a whole frame on the frame benchmark's scene, and prints
//   compose_us=U frame_us=V batches=N composes_per_batch=M
// with U and V the medians over N batches, in microseconds of wall-clock time.
// It needs no benchmark library, so the same program builds natively and to
// WebAssembly for node: scripts/measure-web.sh runs both and gives the ratio.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/frame_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

// The median time of one call of `work`, in microseconds, over `batches`
// batches of `per_batch` calls each.
template <class F>
double MedianMicroseconds(int batches, int per_batch, F&& work) {
  std::vector<double> times;
  for (int b = 0; b < batches; ++b) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < per_batch; ++i) work();
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    times.push_back(spent.count() / per_batch);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// A positive whole number, or 0 when `text` is none.
int ParseCount(const char* text) {
  const char* end = text + std::strlen(text);
  int value = 0;
  const auto [stop, error] = std::from_chars(text, end, value);
  return error == std::errc() && stop == end && value > 0 ? value : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int batches = argc == 2 ? ParseCount(argv[1]) : 21;
  if (argc > 2 || batches == 0) {
    std::fprintf(stderr, "usage: stickpuff-compose-time [BATCHES]\n");
    return 2;
  }
  constexpr int PerBatch = 100;
  stickpuff::bench::TScene scene;
  // Warm up for a second before anything is timed: caches and the allocator,
  // and in WebAssembly the engine's optimizing compiler, which takes over hot
  // code only after its quick first compile has run it for a while.
  for (const Clock::time_point until = Clock::now() + std::chrono::seconds(1);
       Clock::now() < until;) {
    scene.Compose();
    scene.Frame();
  }
  const double compose = MedianMicroseconds(batches, PerBatch, [&] { scene.Compose(); });
  const double frame = MedianMicroseconds(batches, PerBatch, [&] { scene.Frame(); });
  std::printf("compose_us=%.1f frame_us=%.1f batches=%d composes_per_batch=%d\n", compose, frame,
              batches, PerBatch);
  return 0;
}
