#include "verify_worker.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "board/worker_protocol.h"
#include "level_shelf.h"
#include "replay/run_check.h"

namespace stickpuff::board {

namespace {

constexpr int WorkerNiceness = 10;

std::string VerdictJson(const replay::TRunVerdict& verdict) {
  namespace key = replay::verdict_key;
  nlohmann::json answer{{key::Finished, verdict.Finished()}};
  if (verdict.Finished()) {
    answer[key::FinishTick] = verdict.FinishTick;
  } else {
    answer[key::Error] = replay::RunFaultText(verdict.Fault);
  }
  if (!verdict.Detail.empty()) answer[key::Detail] = verdict.Detail;
  if (!verdict.LevelDigest.empty()) answer[key::Level] = verdict.LevelDigest;
  if (!verdict.LevelName.empty()) answer[key::LevelName] = verdict.LevelName;
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

int RunVerifyWorker(const TBoardOptions& options) {
  // Replaying is the board's bulk work and can wait a moment; answering a
  // board read cannot. At a lower priority the workers take the processors
  // the server's threads leave idle, so reads stay quick while runs are checked.
  if (nice(WorkerNiceness) == -1) {
    // Unchanged priority: the board still works, reads only wait longer.
  }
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
  // A run is checked on the level its recording names, if the board has it;
  // a script that names none is not a run the board can rank.
  const replay::TLevelFinder find = [&levels](const std::optional<replay::TLevelTag>& named) {
    return named ? levels.Find(named->Digest) : nullptr;
  };
  const auto check = [&](const std::string& file) {
    replay::TRunVerdict verdict = replay::CheckRun(file, "the run", find, options.MaxTicks);
    if (verdict.Fault == replay::TRunFault::UnknownLevel &&
        std::chrono::steady_clock::now() - looked > std::chrono::seconds(5)) {
      looked = std::chrono::steady_clock::now();
      try {
        levels = TLevelShelf::Load(added);
      } catch (const std::exception& error) {
        std::cerr << "stickpuff-board worker: " << error.what() << '\n';
      }
      verdict = replay::CheckRun(file, "the run", find, options.MaxTicks);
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
      answer = VerdictJson(check(run));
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
