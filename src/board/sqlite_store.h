#pragma once
// The board's store in one SQLite file. WAL lets board reads go on while a
// run is written; synchronous=FULL makes each commit reach the disk before
// AddRun returns, so a run that got its 201 survives kill -9 and a power cut
// alike (NORMAL, with WAL, survives only the first).

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "board/run_store.h"

struct sqlite3;

namespace stickpuff::board {

class TSqliteStore final : public IRunStore {
 public:
  // Opens or creates `file` and brings its schema up to date. Throws
  // EStoreSchema for data of a newer board, EStoreUnavailable when it cannot
  // be opened.
  explicit TSqliteStore(const std::filesystem::path& file, int readers = 4);
  ~TSqliteStore() override;

  void AddLevel(const std::string& digest, const std::string& name) override;
  std::vector<TLevelSummary> Levels() override;
  bool HasLevel(const std::string& digest) override;
  std::vector<TBoardEntry> Board(const std::string& level, uint64_t limit) override;
  std::optional<TStoredRun> FindRun(const std::string& file_sha256) override;
  std::optional<std::string> RunFile(int64_t id) override;
  std::optional<std::string> SecretHashOf(const std::string& player) override;
  TAddResult AddRun(const TNewRun& run) override;
  void Check() override;
  std::string Kind() const override { return "sqlite"; }

 private:
  class TReader;
  TReader Reader();

  std::filesystem::path file_;
  sqlite3* writer_ = nullptr;
  std::mutex writer_mutex_;
  std::vector<sqlite3*> readers_;
  std::vector<sqlite3*> free_readers_;
  std::mutex readers_mutex_;
  std::condition_variable reader_freed_;
};

}  // namespace stickpuff::board
