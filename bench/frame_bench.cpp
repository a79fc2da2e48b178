// The cost of a frame: the whole tick (input, drawing, moves, heads-up text) on
// a scene with the player walking and a few clouds alive, drawn whole as with
// STICKPUFF_FULL_REDRAW=1 and drawn as the game draws it, only what changed;
// the same for a standing figure and for a walk that scrolls the view every
// frame; the parts of a whole frame; and as the floor in the same run the
// memory-bound work a frame drawn whole must do anyway: filling the
// 632 x 453 surface and copying the sky into it.
//
// After the table it prints the ratios to the floor, against the goals:
//   whole frame <= 2 x floor, composing (fill, sky, tiles, sprites) <= 1.25 x floor;
// and the frames as the game draws them, walking, standing and scrolling.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/frame_scene.h"
#include "platform/file_gate.h"
#include "replay/peak_memory.h"
#include "world/level_file.h"

namespace stickpuff {
namespace {

using bench::TScene;
using bench::TSceneKind;

// The scenes, made before any benchmark runs; each plays only between its
// Enter() and Leave(), as they share the game's state.
struct TScenes {
  std::unique_ptr<TScene> walking;
  std::unique_ptr<TScene> standing;
  std::unique_ptr<TScene> scrolling;
};
TScenes scenes;

std::unique_ptr<TScene> MadeScene(TSceneKind kind, const world::TLevel& level) {
  auto scene = std::make_unique<TScene>(kind, level);
  scene->Leave();
  return scene;
}

void MakeScenes() {
  scenes.walking = MadeScene(TSceneKind::Walking, world::BuiltInLevel());
  scenes.standing = MadeScene(TSceneKind::Standing, world::BuiltInLevel());
  scenes.scrolling =
      MadeScene(TSceneKind::Scrolling,
                world::ReadLevelFile(STICKPUFF_LONG_WALK_LEVEL, platform::SystemFileGate()));
}

// A scene's game holds the shared state for as long as this lives.
class TPlaying {
 public:
  explicit TPlaying(TScene& scene) : scene_(scene) { scene_.Enter(); }
  ~TPlaying() { scene_.Leave(); }
  TPlaying(const TPlaying&) = delete;
  TPlaying& operator=(const TPlaying&) = delete;

 private:
  TScene& scene_;
};

TScene& Scene() {
  return *scenes.walking;
}

// ---- the floor -----------------------------------------------------------------

void BM_Floor_FillAndSkyCopy(benchmark::State& state) {
  TScene& scene = Scene();
  TPlaying playing(scene);
  const engine::TDIB& sky = scene.form->DXImageList1.Find("sky").Picture;
  engine::TSurface& surface = scene.Surface();
  const size_t row_bytes = static_cast<size_t>(surface.Width()) * sizeof(engine::TPixel);
  for (auto _ : state) {
    std::fill(surface.Row(0), surface.Row(0) + surface.Pitch() * surface.Height(),
              engine::TPixel{0});
    for (int32_t y = 0; y < surface.Height(); ++y) {
      std::memcpy(surface.Row(y), sky.Pixels.data() + static_cast<size_t>(y) * sky.Width,
                  row_bytes);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(row_bytes) * surface.Height() *
                          3);  // fill, sky read, sky write
}
BENCHMARK(BM_Floor_FillAndSkyCopy);

// ---- the whole frame and its parts ---------------------------------------------

// Ticks of `scene`, counting the sprites alive.
void Frames(benchmark::State& state, TScene& scene) {
  TPlaying playing(scene);
  size_t sprites = 0;
  for (auto _ : state) {
    scene.Frame();
    sprites += scene.Engine().MoveList().size();
  }
  state.counters["sprites"] =
      static_cast<double>(sprites) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_Frame_Whole(benchmark::State& state) {
  engine::TDXDraw& display = Scene().form->DXDraw1;
  display.FullRedraw = true;
  Frames(state, Scene());
  display.FullRedraw = false;
}
BENCHMARK(BM_Frame_Whole);

void BM_Frame_Walking(benchmark::State& state) {
  Frames(state, *scenes.walking);
}
BENCHMARK(BM_Frame_Walking);

void BM_Frame_Standing(benchmark::State& state) {
  Frames(state, *scenes.standing);
}
BENCHMARK(BM_Frame_Standing);

void BM_Frame_Scrolling(benchmark::State& state) {
  Frames(state, *scenes.scrolling);
}
BENCHMARK(BM_Frame_Scrolling);

void BM_Compose(benchmark::State& state) {
  TScene& scene = Scene();
  TPlaying playing(scene);
  for (auto _ : state) {
    scene.Compose();
    benchmark::ClobberMemory();
  }
  state.counters["sprites"] = static_cast<double>(scene.Engine().MoveList().size());
}
BENCHMARK(BM_Compose);

void BM_Part_FillAndSky(benchmark::State& state) {
  TScene& scene = Scene();
  TPlaying playing(scene);
  engine::TPictureCollectionItem& sky = scene.form->DXImageList1.Find("sky");
  for (auto _ : state) {
    scene.Surface().Fill(0);
    sky.Draw(scene.Surface(), 0, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Part_FillAndSky);

void BM_Part_TileWindow(benchmark::State& state) {
  TScene& scene = Scene();
  TPlaying playing(scene);
  for (auto _ : state) {
    scene.DrawTileWindow();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Part_TileWindow);

void BM_Part_Sprites(benchmark::State& state) {
  TScene& scene = Scene();
  TPlaying playing(scene);
  for (auto _ : state) {
    scene.Engine().DrawAll();
    benchmark::ClobberMemory();
  }
  state.counters["sprites"] = static_cast<double>(scene.Engine().MoveList().size());
}
BENCHMARK(BM_Part_Sprites);

// The same name over and over, as the tile window asks for it.
void BM_Part_NameLookup(benchmark::State& state) {
  TScene& scene = Scene();
  TPlaying playing(scene);
  engine::TDXImageList& images = scene.form->DXImageList1;
  for (auto _ : state) benchmark::DoNotOptimize(&images.Find("tiles"));
}
BENCHMARK(BM_Part_NameLookup);

// Two names by turns, so every lookup goes through the hashed index.
void BM_Part_NameLookupByTurns(benchmark::State& state) {
  TScene& scene = Scene();
  TPlaying playing(scene);
  engine::TDXImageList& images = scene.form->DXImageList1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&images.Find("tiles"));
    benchmark::DoNotOptimize(&images.Find("Sky"));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_Part_NameLookupByTurns);

// ---- ratios --------------------------------------------------------------------

struct TTimes {
  double Real = 0;  // wall-clock nanoseconds per iteration
  double Cpu = 0;   // this thread's CPU nanoseconds per iteration
};

// Passes everything to the console and keeps each benchmark's times per
// iteration: the median when there are repetitions.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit TRatioReporter(bool color) : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const TTimes times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = times;
      } else {
        samples_[name].push_back(times);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Zero when the benchmark did not run.
  TTimes Times(const std::string& name) const {
    if (const auto it = medians_.find(name); it != medians_.end()) return it->second;
    const auto it = samples_.find(name);
    if (it == samples_.end() || it->second.empty()) return {};
    std::vector<double> real;
    std::vector<double> cpu;
    for (const TTimes& t : it->second) {
      real.push_back(t.Real);
      cpu.push_back(t.Cpu);
    }
    std::sort(real.begin(), real.end());
    std::sort(cpu.begin(), cpu.end());
    return {real[real.size() / 2], cpu[cpu.size() / 2]};
  }

 private:
  std::map<std::string, TTimes> medians_;
  std::map<std::string, std::vector<TTimes>> samples_;
};

// The goal is judged on CPU time, which other processes on a shared machine
// disturb far less than wall-clock time; both ratios are shown.
// A goal of 0 prints the ratio alone.
void PrintRatio(const char* what, TTimes time, TTimes floor, double goal = 0) {
  if (time.Cpu <= 0 || floor.Cpu <= 0) return;
  const double cpu = time.Cpu / floor.Cpu;
  const double real = time.Real / floor.Real;
  std::printf("%-56s %8.1f us cpu %5.2f x floor (wall %5.2f x)", what, time.Cpu / 1000.0, cpu,
              real);
  if (goal > 0) std::printf("  goal <= %.2f: %s", goal, cpu <= goal ? "met" : "NOT MET");
  std::printf("\n");
}

}  // namespace
}  // namespace stickpuff

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  stickpuff::MakeScenes();
  stickpuff::TRatioReporter reporter(isatty(STDOUT_FILENO) != 0);
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // The printout assumes the default time unit, nanoseconds; the ratios do not depend on it.
  const stickpuff::TTimes floor = reporter.Times("BM_Floor_FillAndSkyCopy");
  if (floor.Cpu > 0) {
    std::printf("\n%-56s %8.1f us cpu (wall %.1f us)\n", "floor: fill 632 x 453, copy the sky",
                floor.Cpu / 1000.0, floor.Real / 1000.0);
  }
  stickpuff::PrintRatio("whole frame (DXTimer1Timer, text included, drawn whole)",
                        reporter.Times("BM_Frame_Whole"), floor, 2.0);
  stickpuff::PrintRatio("composing (fill, sky, tiles, sprites)", reporter.Times("BM_Compose"),
                        floor, 1.25);
  std::printf("frames as the game draws them, only what changed:\n");
  stickpuff::PrintRatio("  walking, farting, clouds", reporter.Times("BM_Frame_Walking"), floor);
  stickpuff::PrintRatio("  standing still", reporter.Times("BM_Frame_Standing"), floor);
  stickpuff::PrintRatio("  walking, the view scrolling", reporter.Times("BM_Frame_Scrolling"),
                        floor);
  const double lookup = reporter.Times("BM_Part_NameLookup").Cpu;
  if (lookup > 0) {
    std::printf("name lookup: %.1f ns cpu each, %.1f us for the 441 of a frame\n", lookup,
                lookup * 441 / 1000.0);
  }
  std::printf("peak memory of this process: %.1f MiB\n",
              static_cast<double>(stickpuff::replay::PeakResidentKiB()) / 1024.0);
  benchmark::Shutdown();
  return 0;
}
