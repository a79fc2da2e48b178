#include "verify_worker.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "board/worker_protocol.h"
#include "level_shelf.h"
#include "replay/verdict_json.h"
#include "replay/verify_run.h"

namespace stickpuff::board {

namespace {

constexpr int WorkerNiceness = 10;

// Each check builds a whole game (its pictures, its drawing surface, the
// level's map) and drops it again. Left to its defaults, the allocator hands
// blocks that size back to the system after every check and has the kernel
// map and zero them anew for the next: more than half of a worker's time
// went there. Kept in the worker's heap, the next check reuses them.
constexpr int KeptBlockBytes = 32 << 20;  // the allocator's largest threshold
constexpr int KeptFreeBytes = 256 << 20;

void KeepBlocksBetweenChecks() {
  mallopt(M_MMAP_THRESHOLD, KeptBlockBytes);
  mallopt(M_TRIM_THRESHOLD, KeptFreeBytes);
}

}  // namespace

int RunVerifyWorker(const TBoardOptions& options) {
  // Replaying is the board's bulk work and can wait a moment; answering a
  // board read cannot. At a lower priority the workers take the processors
  // the server's threads leave idle, so reads stay quick while runs are checked.
  if (nice(WorkerNiceness) == -1) {
    // Unchanged priority: the board still works, reads only wait longer.
  }
  KeepBlocksBetweenChecks();
  const std::optional<std::filesystem::path> added =
      options.DataDir ? std::optional<std::filesystem::path>(AddedLevelsIn(*options.DataDir))
                      : std::nullopt;
  TLevelShelf levels;
  try {
    levels = TLevelShelf::Load(added);
  } catch (const std::exception& error) {
    std::cerr << "stickpuff-board worker: " << error.what() << '\n';
    return 1;
  }
  // A level added with --add-level while the board runs is found by looking
  // again, at most every few seconds however many unknown levels arrive.
  auto looked = std::chrono::steady_clock::now();
  // A run is checked exactly as `stickpuff-replay --verify` checks it, on the
  // level its recording names: the board's levels are told apart by their
  // fingerprint, and a level line naming one of the board's levels by name
  // with another fingerprint is refused as edited, as --verify refuses it.
  bool not_on_shelf = false;  // the last run named a fingerprint the shelf lacks
  replay::TVerifyOptions verify;
  verify.MaxTicks = options.MaxTicks;
  verify.Lookup = [&](const replay::TLevelTag& named) -> std::optional<world::TLevel> {
    if (const world::TLevel* level = levels.Find(named.Digest)) return *level;
    not_on_shelf = true;
    if (const world::TLevel* level = levels.Named(named.Name)) return *level;
    return std::nullopt;
  };
  const auto check = [&](const std::string& file, replay::TRunFacts& facts) {
    not_on_shelf = false;
    replay::TRunVerdict verdict = replay::VerifyRun(file, verify, &facts);
    if (not_on_shelf && std::chrono::steady_clock::now() - looked > std::chrono::seconds(5)) {
      looked = std::chrono::steady_clock::now();
      try {
        levels = TLevelShelf::Load(added);
      } catch (const std::exception& error) {
        std::cerr << "stickpuff-board worker: " << error.what() << '\n';
      }
      verdict = replay::VerifyRun(file, verify, &facts);
    }
    return verdict;
  };
  std::string run;
  for (;;) {
    try {
      if (!ReadFramedRun(stdin, options.MaxBody, run)) return 0;
    } catch (const std::exception& error) {
      std::cerr << "stickpuff-board worker: " << error.what() << '\n';
      return 1;
    }
    std::string answer;
    try {
      replay::TRunFacts facts;
      const replay::TRunVerdict verdict = check(run, facts);
      answer = replay::VerdictJson(verdict, facts);
    } catch (const std::exception& error) {
      // The game itself failed on this run: the board answers 500 and says so.
      answer = nlohmann::json{{"failed", error.what()}}.dump(
          -1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    answer += '\n';
    if (std::fwrite(answer.data(), 1, answer.size(), stdout) != answer.size() ||
        std::fflush(stdout) != 0) {
      return 1;
    }
  }
}

}  // namespace stickpuff::board
