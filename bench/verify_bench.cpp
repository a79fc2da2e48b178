// The cost of checking a run (stickpuff-replay --verify, the board's check):
// a five-minute run, 18,750 ticks at 16 ms, on hills (hills-five-minutes.rec:
// a few ticks of waiting, fourteen tries of 1,236 ticks cut short by a
// restart, then the committed run across hills, which finishes at 1,282 and
// goes on a little), played again without drawing. Its time per run is what
// a check of a run that long costs, besides the process's start.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/level_choice.h"
#include "platform/file_gate.h"
#include "replay/verify_run.h"

namespace stickpuff {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kFiveMinutes = 18'750;  // ticks of 16 ms

std::string FiveMinuteRun() {
  std::ifstream in(fs::path(STICKPUFF_BENCH_DIR) / "hills-five-minutes.rec");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void BM_VerifyFiveMinuteRun(benchmark::State& state) {
  const std::string run = FiveMinuteRun();
  replay::TVerifyOptions options;
  options.Lookup = [](const replay::TLevelTag& named) -> std::optional<world::TLevel> {
    return app::LoadLevel(named.Name, {STICKPUFF_LEVELS_DIR}, platform::SystemFileGate());
  };
  replay::TRunFacts facts;
  for (auto _ : state) {
    const replay::TRunVerdict verdict = replay::VerifyRun(run, options, &facts);
    if (!verdict.Finished()) {
      state.SkipWithError(("the run does not verify: " + verdict.Detail).c_str());
      break;
    }
    benchmark::DoNotOptimize(verdict.FinishTick);
  }
  if (facts.Ticks != kFiveMinutes || facts.Restarts != 14) {
    state.SkipWithError(
        ("the run is not five minutes long: " + std::to_string(facts.Ticks)).c_str());
  }
  state.counters["ticks"] = static_cast<double>(facts.Ticks);
  state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(facts.Ticks),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VerifyFiveMinuteRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stickpuff
