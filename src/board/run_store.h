#pragma once
// Where the board keeps its levels, players and runs: a SQLite file under
// --data (sqlite_store.h) or a PostgreSQL database shared by several boards
// (postgres_store.h), with the same schema (board_schema.h). Every method may
// be called from any request thread at once.
//
// Failures are told apart by what the client should do: EStoreUnavailable
// (try again soon: 503), EStoreFull (the disk is full: 507); anything else is
// a fault of the board (500).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace stickpuff::board {

class EStoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EStoreFull : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stored schema newer than this board knows, or one it cannot read.
class EStoreSchema : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TBoardEntry {
  int64_t Id = 0;
  std::string Player;
  uint64_t Ticks = 0;
  std::string SubmittedAt;  // UTC, ISO 8601
};

struct TLevelSummary {
  std::string Digest;
  std::string Name;
  uint64_t Runs = 0;
  std::optional<TBoardEntry> Record;  // the first place, when it has runs
};

struct TStoredRun {
  int64_t Id = 0;
  std::string Level;
  std::string Player;
  uint64_t Ticks = 0;
  uint64_t Rank = 0;  // 1 + the runs on its level with fewer ticks, or as many and an earlier id
};

struct TNewRun {
  std::string FileSha256;
  std::string File;
  std::string Level;
  std::string Player;
  uint64_t Ticks = 0;
  // The hash of the secret the request presented, if any (player_secret.h).
  std::optional<std::string> PresentedSecretHash;
  // The hash to store when this run claims its player's name.
  std::string NewSecretHash;
};

enum class TAddOutcome {
  Added,         // stored; the player already had the name
  AddedClaimed,  // stored, and the name is now the player's (hand out the secret)
  AlreadyThere,  // the same file was stored before: Run is that entry
  NoSecret,      // the name is taken and no secret came with the run
  WrongSecret,   // the name is taken and the secret does not match
};

struct TAddResult {
  TAddOutcome Outcome = TAddOutcome::Added;
  TStoredRun Run;
};

class IRunStore {
 public:
  virtual ~IRunStore() = default;

  // Adds a level the board ranks runs on (again: renames it).
  virtual void AddLevel(const std::string& digest, const std::string& name) = 0;
  virtual std::vector<TLevelSummary> Levels() = 0;
  virtual bool HasLevel(const std::string& digest) = 0;
  // The first `limit` runs on `level`, by ticks, then by id.
  virtual std::vector<TBoardEntry> Board(const std::string& level, uint64_t limit) = 0;
  // The entry of a run file by its SHA-256, if stored.
  virtual std::optional<TStoredRun> FindRun(const std::string& file_sha256) = 0;
  // The bytes of run `id`, exactly as submitted.
  virtual std::optional<std::string> RunFile(int64_t id) = 0;
  // The stored secret hash of `player`, if the name is claimed.
  virtual std::optional<std::string> SecretHashOf(const std::string& player) = 0;
  // In one transaction, durable when it returns: the same file stored before
  // answers AlreadyThere; a name not yet claimed is claimed with
  // run.NewSecretHash; a claimed name needs run.PresentedSecretHash to match.
  virtual TAddResult AddRun(const TNewRun& run) = 0;
  // Throws when the store cannot be reached (for /healthz).
  virtual void Check() = 0;
  // What /healthz says the store is: "sqlite" or "postgresql".
  virtual std::string Kind() const = 0;
};

}  // namespace stickpuff::board
