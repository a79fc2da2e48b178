#pragma once
// The board's store in PostgreSQL, for several boards sharing one database.
// Each request borrows one of a few connections; a connection that broke (the
// server restarted, the network dropped) is opened again by the next request
// that borrows it, so the board answers 503 while the database is away and
// recovers by itself when it is back. A commit returns after the database has
// written it to its log (synchronous_commit, on by default).

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "board/run_store.h"

struct pg_conn;

namespace stickpuff::board {

class TPostgresStore final : public IRunStore {
 public:
  // Connects to `url` (postgresql://...) and brings the schema up to date;
  // boards starting at once on one database take turns at it. Throws
  // EStoreSchema for data of a newer board, EStoreUnavailable when the
  // database cannot be reached.
  explicit TPostgresStore(std::string url, int connections = 4);
  ~TPostgresStore() override;

  void AddLevel(const std::string& digest, const std::string& name) override;
  std::vector<TLevelSummary> Levels() override;
  bool HasLevel(const std::string& digest) override;
  std::vector<TBoardEntry> Board(const std::string& level, uint64_t limit) override;
  std::optional<TStoredRun> FindRun(const std::string& file_sha256) override;
  std::optional<std::string> RunFile(int64_t id) override;
  std::optional<std::string> SecretHashOf(const std::string& player) override;
  TAddResult AddRun(const TNewRun& run) override;
  void Check() override;
  std::string Kind() const override { return "postgresql"; }

  class TLease;

 private:
  TLease Borrow();

  std::string url_;
  std::vector<pg_conn*> all_;  // null until first borrowed, and after breaking
  std::vector<pg_conn**> free_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

}  // namespace stickpuff::board
