/*
 * Keeps levels, players and runs in one SQLite file through one writing connection and a pool of
 * read-only ones. The constructor opens the writer, brings the schema up to date in a transaction
 * and only then opens the readers. Methods that change data hold writer_mutex_ throughout; methods
 * that only read borrow a connection from Reader() and give it back when the TReader goes out of
 * scope. The connections do not serialise their own calls, so this is what keeps each one to a
 * single thread at a time. Errors from queries pass through Fail, which sorts them into the
 * store's exceptions.
 */
#include "board/sqlite_store.h"

#include <sqlite3.h>

#include <string>
#include <utility>

#include "board/board_schema.h"
#include "board/player_secret.h"
#include "board/utc_time.h"

namespace stickpuff::board {

namespace {

// Call it before anything else uses `db`, since sqlite3_errmsg describes the latest call on that
// connection. With a null `db` the text comes from the code alone.
[[noreturn]] void Fail(sqlite3* db, int code, const std::string& doing) {
  const std::string message =
      doing + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  // The low byte is the primary code; an extended one such as 266 (a failed read) becomes 10,
  // SQLITE_IOERR.
  switch (code & 0xff) {
    case SQLITE_FULL:
      throw EStoreFull(message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PROTOCOL:
      throw EStoreUnavailable(message);
    default:
      throw std::runtime_error(message);
  }
}

// One prepared statement, finalised when it goes.
class TStatement {
 public:
  TStatement(sqlite3* db, const char* sql) : db_(db) {
    const int code = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    // The destructor does not run when this throws, but SQLite leaves the statement null on
    // failure, so nothing leaks.
    if (code != SQLITE_OK) Fail(db, code, "preparing a query");
  }
  ~TStatement() { sqlite3_finalize(statement_); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  // Parameters count from 1, while the columns read below count from 0. SQLITE_TRANSIENT makes
  // SQLite copy the bytes, so the argument need not outlive the call.
  TStatement& Bind(int index, const std::string& text) {
    Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  TStatement& BindBytes(int index, const std::string& bytes) {
    Check(sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  TStatement& Bind(int index, int64_t number) {
    Check(sqlite3_bind_int64(statement_, index, number));
    return *this;
  }
  // Whether a row came; false at the end.
  bool Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    Fail(db_, code, "running a query");
  }
  int64_t Int(int column) { return sqlite3_column_int64(statement_, column); }
  std::string Text(int column) {
    // The text is fetched before its length because this call may convert the value, and
    // sqlite3_column_bytes must measure the converted form.
    const auto* text = sqlite3_column_text(statement_, column);
    return text != nullptr
               ? std::string(reinterpret_cast<const char*>(text),
                             static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
               : std::string();
  }
  std::string Bytes(int column) {
    const void* bytes = sqlite3_column_blob(statement_, column);
    // SQLite returns null for a zero-length blob as well as for NULL, so both read as an empty
    // string.
    return bytes != nullptr
               ? std::string(static_cast<const char*>(bytes),
                             static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
               : std::string();
  }

 private:
  void Check(int code) {
    if (code != SQLITE_OK) Fail(db_, code, "binding a value");
  }
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    // Copied first, because `error` is SQLite's own allocation and is freed before Fail throws.
    const std::string message = error != nullptr ? error : sqlite3_errstr(code);
    sqlite3_free(error);
    Fail(nullptr, code, message);
  }
}

sqlite3* Open(const std::filesystem::path& file, int flags) {
  sqlite3* db = nullptr;
  // SQLITE_OPEN_NOMUTEX turns off SQLite's locking inside the connection; callers must not use one
  // from two threads at once.
  const int code = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) {
    const std::string message = file.string() + ": " + sqlite3_errstr(code);
    // A failed open can still hand back a handle, which has to be closed; closing null does
    // nothing.
    sqlite3_close(db);
    throw EStoreUnavailable(message);
  }
  sqlite3_extended_result_codes(db, 0);
  // Another board process (--add-level) may hold the write lock a moment.
  sqlite3_busy_timeout(db, 5000);
  return db;
}

// Rolls back unless committed: a failed statement leaves nothing half-written.
class TTransaction {
 public:
  // IMMEDIATE takes the write lock at the start, so what the transaction reads cannot be changed
  // by another process before it writes, and waiting for the lock happens here rather than halfway
  // through.
  explicit TTransaction(sqlite3* db) : db_(db) { Exec(db, "BEGIN IMMEDIATE"); }
  ~TTransaction() {
    // Calls SQLite directly and ignores the result, since Exec could throw from a destructor that
    // may be running during another exception.
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    Exec(db_, "COMMIT");
    // Set only after COMMIT succeeds; if it throws, the destructor still rolls back.
    done_ = true;
  }

 private:
  sqlite3* db_;
  bool done_ = false;
};

// Counts the runs ahead and adds 1. With runs of 90 ticks (id 9), 100 (id 3) and 100 (id 5), the
// run with id 5 has two ahead and ranks 3. The order must match the ORDER BY ticks, id of Board
// and Levels.
uint64_t RankOf(sqlite3* db, const std::string& level, uint64_t ticks, int64_t id) {
  TStatement rank(db,
                  "SELECT COUNT(*) FROM runs WHERE level = ?1 AND (ticks < ?2 OR (ticks = ?2 AND "
                  "id < ?3))");
  rank.Bind(1, level).Bind(2, static_cast<int64_t>(ticks)).Bind(3, id);
  // COUNT yields a row even for no matches, so the result needs no test.
  rank.Step();
  return static_cast<uint64_t>(rank.Int(0)) + 1;
}

// Takes the connection as an argument so that FindRun can use a reader and AddRun can see its own
// transaction on the writer.
std::optional<TStoredRun> FindRunIn(sqlite3* db, const std::string& file_sha256) {
  TStatement find(db, "SELECT id, level, player, ticks FROM runs WHERE file_sha256 = ?1");
  find.Bind(1, file_sha256);
  if (!find.Step()) return std::nullopt;
  TStoredRun run{find.Int(0), find.Text(1), find.Text(2), static_cast<uint64_t>(find.Int(3)), 0};
  run.Rank = RankOf(db, run.Level, run.Ticks, run.Id);
  return run;
}

}  // namespace

// A loan of one read connection. Declare it before any TStatement on that connection: locals are
// destroyed in reverse order, so the statements are finalised before another thread can borrow it.
class TSqliteStore::TReader {
 public:
  TReader(TSqliteStore& store, sqlite3* db) : store_(store), db_(db) {}
  ~TReader() {
    {
      std::lock_guard lock(store_.readers_mutex_);
      store_.free_readers_.push_back(db_);
    }
    // Notifies after the lock is released, so the woken thread does not have to wait for it.
    store_.reader_freed_.notify_one();
  }
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;
  sqlite3* Db() const { return db_; }

 private:
  TSqliteStore& store_;
  sqlite3* db_;
};

TSqliteStore::TSqliteStore(const std::filesystem::path& file, int readers) : file_(file) {
  writer_ = Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  try {
    // With a write-ahead log, readers go on seeing the last committed state while the writer
    // works.
    Exec(writer_, "PRAGMA journal_mode=WAL");
    // FULL syncs the log at each commit, which AddRun's promise of durability rests on.
    Exec(writer_, "PRAGMA synchronous=FULL");
    // This setting belongs to the connection and has no effect inside a transaction, so it comes
    // before the upgrade begins.
    Exec(writer_, "PRAGMA foreign_keys=ON");
    {
      // A second process starting on the same file waits here, then reads the version the first
      // one committed.
      TTransaction upgrade(writer_);
      Exec(writer_, "CREATE TABLE IF NOT EXISTS board_schema (version INTEGER NOT NULL)");
      TStatement read(writer_, "SELECT version FROM board_schema");
      int version = 0;
      if (read.Step()) {
        version = static_cast<int>(read.Int(0));
      } else {
        Exec(writer_, "INSERT INTO board_schema (version) VALUES (0)");
      }
      if (version > CurrentSchemaVersion()) {
        throw EStoreSchema(file.string() + " holds a board of schema version " +
                           std::to_string(version) + "; this board knows up to " +
                           std::to_string(CurrentSchemaVersion()));
      }
      // From version 0 to a current version of 2 this runs steps 0 and 1, then stores 2. The steps
      // and the new number commit together, so a failed step leaves the old version in place.
      for (; version < CurrentSchemaVersion(); ++version) {
        for (const std::string& sql : SchemaStep(version, TSqlDialect::Sqlite)) Exec(writer_, sql);
      }
      Exec(writer_, "UPDATE board_schema SET version = " + std::to_string(version));
      upgrade.Commit();
    }
    for (int i = 0; i < readers; ++i) {
      readers_.push_back(Open(file, SQLITE_OPEN_READONLY));
      free_readers_.push_back(readers_.back());
    }
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the connections opened so far
    // are closed here.
    for (sqlite3* db : readers_) sqlite3_close(db);
    sqlite3_close(writer_);
    throw;
  }
}

TSqliteStore::~TSqliteStore() {
  for (sqlite3* db : readers_) sqlite3_close(db);
  sqlite3_close(writer_);
}

TSqliteStore::TReader TSqliteStore::Reader() {
  std::unique_lock lock(readers_mutex_);
  // Waits without a time limit. A thread should hold one reader at a time: if each holder asked
  // for a second, none would be given back.
  reader_freed_.wait(lock, [this] { return !free_readers_.empty(); });
  sqlite3* db = free_readers_.back();
  free_readers_.pop_back();
  return TReader(*this, db);
}

void TSqliteStore::AddLevel(const std::string& digest, const std::string& name) {
  // One statement commits by itself, so the mutex is enough and no TTransaction is needed.
  std::lock_guard lock(writer_mutex_);
  TStatement add(writer_,
                 "INSERT INTO levels (digest, name) VALUES (?1, ?2)"
                 " ON CONFLICT (digest) DO UPDATE SET name = excluded.name");
  add.Bind(1, digest).Bind(2, name).Step();
}

std::vector<TLevelSummary> TSqliteStore::Levels() {
  const TReader reader = Reader();
  std::vector<TLevelSummary> levels;
  TStatement all(reader.Db(),
                 "SELECT digest, name, (SELECT COUNT(*) FROM runs WHERE runs.level = levels.digest)"
                 " FROM levels ORDER BY name, digest");
  while (all.Step()) {
    // Record stays empty here and is filled in by the second loop, which leaves it so for a level
    // without runs.
    levels.push_back({all.Text(0), all.Text(1), static_cast<uint64_t>(all.Int(2)), std::nullopt});
  }
  for (TLevelSummary& level : levels) {
    TStatement best(reader.Db(),
                    "SELECT id, player, ticks, submitted_at FROM runs WHERE level = ?1"
                    " ORDER BY ticks, id LIMIT 1");
    best.Bind(1, level.Digest);
    if (best.Step()) {
      level.Record =
          TBoardEntry{best.Int(0), best.Text(1), static_cast<uint64_t>(best.Int(2)), best.Text(3)};
    }
  }
  return levels;
}

bool TSqliteStore::HasLevel(const std::string& digest) {
  const TReader reader = Reader();
  TStatement find(reader.Db(), "SELECT 1 FROM levels WHERE digest = ?1");
  find.Bind(1, digest);
  return find.Step();
}

std::vector<TBoardEntry> TSqliteStore::Board(const std::string& level, uint64_t limit) {
  const TReader reader = Reader();
  TStatement board(reader.Db(),
                   "SELECT id, player, ticks, submitted_at FROM runs WHERE level = ?1"
                   " ORDER BY ticks, id LIMIT ?2");
  // `limit` has to fit in int64_t, because SQLite takes a negative LIMIT as no limit.
  board.Bind(1, level).Bind(2, static_cast<int64_t>(limit));
  std::vector<TBoardEntry> entries;
  while (board.Step()) {
    entries.push_back(
        {board.Int(0), board.Text(1), static_cast<uint64_t>(board.Int(2)), board.Text(3)});
  }
  return entries;
}

std::optional<TStoredRun> TSqliteStore::FindRun(const std::string& file_sha256) {
  const TReader reader = Reader();
  return FindRunIn(reader.Db(), file_sha256);
}

std::optional<std::string> TSqliteStore::RunFile(int64_t id) {
  const TReader reader = Reader();
  TStatement file(reader.Db(), "SELECT file FROM runs WHERE id = ?1");
  file.Bind(1, id);
  if (!file.Step()) return std::nullopt;
  return file.Bytes(0);
}

std::optional<std::string> TSqliteStore::SecretHashOf(const std::string& player) {
  const TReader reader = Reader();
  TStatement find(reader.Db(), "SELECT secret_hash FROM players WHERE name = ?1");
  find.Bind(1, player);
  if (!find.Step()) return std::nullopt;
  return find.Text(0);
}

// Looks for the file, settles the name, then inserts the run, all under one write transaction.
// Each early return leaves without Commit and so rolls back.
TAddResult TSqliteStore::AddRun(const TNewRun& run) {
  std::lock_guard lock(writer_mutex_);
  TTransaction transaction(writer_);
  // Comes before the secret check, so sending a stored file again answers AlreadyThere even
  // without a secret.
  if (auto stored = FindRunIn(writer_, run.FileSha256)) {
    return {TAddOutcome::AlreadyThere, std::move(*stored)};
  }
  TAddOutcome outcome = TAddOutcome::Added;
  {
    TStatement player(writer_, "SELECT secret_hash FROM players WHERE name = ?1");
    player.Bind(1, run.Player);
    if (player.Step()) {
      if (!run.PresentedSecretHash) return {TAddOutcome::NoSecret, {}};
      if (!SameSecretHash(player.Text(0), *run.PresentedSecretHash)) {
        return {TAddOutcome::WrongSecret, {}};
      }
    } else {
      TStatement claim(writer_,
                       "INSERT INTO players (name, secret_hash, claimed_at) VALUES (?1, ?2, ?3)");
      // The claim is in the same transaction as the run: if the insert below fails, the name is
      // free again.
      claim.Bind(1, run.Player).Bind(2, run.NewSecretHash).Bind(3, UtcNow()).Step();
      outcome = TAddOutcome::AddedClaimed;
    }
  }
  TStatement add(writer_,
                 "INSERT INTO runs (file_sha256, level, player, ticks, file, submitted_at)"
                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  add.Bind(1, run.FileSha256)
      .Bind(2, run.Level)
      .Bind(3, run.Player)
      .Bind(4, static_cast<int64_t>(run.Ticks))
      .BindBytes(5, run.File)
      .Bind(6, UtcNow())
      .Step();
  // The row id is that of the connection's latest insert, so it must be read before any other
  // insert; writer_mutex_ keeps other threads from making one.
  TStoredRun stored{sqlite3_last_insert_rowid(writer_), run.Level, run.Player, run.Ticks, 0};
  // Ranked before the commit, while the write lock still keeps other runs out.
  stored.Rank = RankOf(writer_, run.Level, run.Ticks, stored.Id);
  transaction.Commit();
  return {outcome, stored};
}

void TSqliteStore::Check() {
  const TReader reader = Reader();
  // Reads a real row, since holding an open connection does not show that the file can still be
  // read.
  TStatement check(reader.Db(), "SELECT version FROM board_schema");
  if (!check.Step()) throw EStoreUnavailable(file_.string() + " has no schema version");
}

}  // namespace stickpuff::board
