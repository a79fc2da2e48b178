/*
 * Keeps the board in PostgreSQL over a fixed set of connections shared by the request threads.
 * Each public method borrows a TLease, which reconnects if needed and returns its connection when
 * it goes; SQL runs through TLease::Run, which turns database errors into the store's exceptions.
 * The constructor brings the schema up to date before anything else can use the store. AddRun is
 * the one method that writes several rows, so it wraps them in a TTransaction and starts again
 * when another board got there first.
 */
#include "board/postgres_store.h"

#include <libpq-fe.h>

#include <utility>

#include "board/board_schema.h"
#include "board/player_secret.h"
#include "board/utc_time.h"

namespace stickpuff::board {

namespace {

// The lock boards take while one of them upgrades the schema.
constexpr const char* SchemaLock = "SELECT pg_advisory_xact_lock(584127301)";

// A unique key broken: two boards stored the same file or claimed the same
// name at once; the loser's transaction is run again and finds the winner's.
constexpr std::string_view UniqueViolation = "23505";

// The SQLSTATEs that mean "the database is away or busy: try again".
bool IsUnavailable(std::string_view state) {
  // The first two are classes matched by prefix, so 08006 and 57P01 both count; the rest are exact
  // codes.
  return state.starts_with("08") || state.starts_with("57P") || state == "53300" ||
         state == "40001" || state == "40P01" || state == "55P03";
}

// AddRun catches this to try again. From another method it would surface as a plain
// std::runtime_error.
class EUniqueViolation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Owns a result; PQclear when it goes.
class TResult {
 public:
  explicit TResult(PGresult* result) : result_(result) {}
  ~TResult() { PQclear(result_); }
  // Leaves the source with a null result, which PQclear accepts, so the result is freed once.
  TResult(TResult&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
  TResult(const TResult&) = delete;
  TResult& operator=(const TResult&) = delete;
  PGresult* Raw() const { return result_; }
  int Rows() const { return PQntuples(result_); }
  // Takes the length from libpq because a file read as bytes may contain NULs. An SQL NULL comes
  // out as an empty string; where that matters, ask PQgetisnull first, as Levels does.
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<size_t>(PQgetlength(result_, row, column)));
  }
  // Works on columns fetched as text; a result asked for with binary_result, or an SQL NULL,
  // cannot be read this way.
  int64_t Int(int row, int column) const { return std::stoll(Text(row, column)); }

 private:
  PGresult* result_;
};

}  // namespace

// One connection, borrowed for one request; opened again first if it broke.
class TPostgresStore::TLease {
 public:
  // Connects first if the connection is down; throws EStoreUnavailable
  // (having given the connection back) when it cannot.
  TLease(TPostgresStore& store, PGconn*& connection) : store_(store), connection_(connection) {
    try {
      Connect(store.url_);
    } catch (...) {
      // The destructor does not run when a constructor throws; without this the slot would be lost
      // to the pool.
      GiveBack();
      throw;
    }
  }
  ~TLease() { GiveBack(); }
  TLease(const TLease&) = delete;
  TLease& operator=(const TLease&) = delete;

  void GiveBack() {
    {
      std::lock_guard lock(store_.mutex_);
      store_.free_.push_back(&connection_);
    }
    store_.freed_.notify_one();
  }

  // Makes sure the connection is up. Throws EStoreUnavailable.
  void Connect(const std::string& url) {
    // PQstatus gives the last known state and sends nothing. A connection that the server has
    // since dropped fails in Run, and the next lease opens it again.
    if (connection_ != nullptr && PQstatus(connection_) == CONNECTION_OK) return;
    if (connection_ != nullptr) PQfinish(connection_);
    // A database that does not answer is reported in seconds, not minutes.
    const char* keys[] = {"dbname", "connect_timeout", "options", "application_name", nullptr};
    // The final 1 in the connect call has libpq expand the URL given as dbname. Entries after it
    // override the same settings in the URL, so these limits hold: 3 seconds to connect, 10000
    // milliseconds for a statement.
    const char* values[] = {url.c_str(), "3", "-c statement_timeout=10000", "stickpuff-board",
                            nullptr};
    connection_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(connection_) != CONNECTION_OK) {
      // Copied first, because PQfinish frees the text that PQerrorMessage points to.
      const std::string message = std::string("PostgreSQL: ") + PQerrorMessage(connection_);
      PQfinish(connection_);
      connection_ = nullptr;
      throw EStoreUnavailable(TrimmedLine(message));
    }
  }

  // Runs `sql` with text parameters but for those `binary` marks, which are
  // sent as bytes; `binary_result` asks for the columns as bytes.
  TResult Run(const char* sql, const std::vector<std::string>& parameters = {},
              const std::vector<bool>& binary = {}, bool binary_result = false) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (size_t i = 0; i < parameters.size(); ++i) {
      // libpq reads text parameters up to their NUL, which std::string supplies, and uses the
      // length for binary ones.
      values.push_back(parameters[i].data());
      lengths.push_back(static_cast<int>(parameters[i].size()));
      formats.push_back(i < binary.size() && binary[i] ? 1 : 0);
    }
    // The null type list lets the server infer each type from its use, so ticks sent as "500"
    // compare as a number. One call takes one statement, which is why schema steps come as
    // separate strings.
    TResult result(PQexecParams(connection_, sql, static_cast<int>(parameters.size()), nullptr,
                                values.data(), lengths.data(), formats.data(),
                                binary_result ? 1 : 0));
    const ExecStatusType status = PQresultStatus(result.Raw());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    const char* state_field = PQresultErrorField(result.Raw(), PG_DIAG_SQLSTATE);
    const std::string state = state_field != nullptr ? state_field : "";
    const std::string message =
        TrimmedLine(std::string("PostgreSQL: ") + PQresultErrorMessage(result.Raw()));
    if (state == UniqueViolation) throw EUniqueViolation(message);
    if (state == "53100") throw EStoreFull(message);
    // An empty state means the error came from libpq itself, such as a connection lost midway, and
    // not from the server.
    if (PQstatus(connection_) != CONNECTION_OK || state.empty() || IsUnavailable(state)) {
      throw EStoreUnavailable(message);
    }
    throw std::runtime_error(message);
  }
  void Exec(const std::string& sql) { Run(sql.c_str()); }

  // Rolls back a transaction left open by an exception.
  void RollBackQuietly() {
    // Called from a destructor, so a failed ROLLBACK is ignored. On a broken connection there is
    // nothing to send: the server drops the transaction itself.
    if (connection_ != nullptr && PQstatus(connection_) == CONNECTION_OK &&
        PQtransactionStatus(connection_) != PQTRANS_IDLE) {
      PQclear(PQexec(connection_, "ROLLBACK"));
    }
  }

 private:
  static std::string TrimmedLine(std::string message) {
    const size_t end = message.find('\n');
    if (end != std::string::npos) message.erase(end);
    return message;
  }

  TPostgresStore& store_;
  PGconn*& connection_;
};

namespace {

using TLease = TPostgresStore::TLease;

// A transaction on a lease: rolled back unless committed.
class TTransaction {
 public:
  // Declare it after its lease, so that it is destroyed first and rolls back before the connection
  // goes to another thread.
  explicit TTransaction(TLease& lease) : lease_(lease) { lease_.Exec("BEGIN"); }
  ~TTransaction() {
    if (!done_) lease_.RollBackQuietly();
  }
  void Commit() {
    lease_.Exec("COMMIT");
    // Set after COMMIT has succeeded; if that throws, the destructor still rolls back.
    done_ = true;
  }

 private:
  TLease& lease_;
  bool done_ = false;
};

// Counts the runs ahead, with equal ticks ordered by id. For ticks 500 and id 7, with others at
// (480, 3), (500, 5) and (500, 9), two are ahead and the rank is 3.
uint64_t RankOf(TLease& lease, const std::string& level, uint64_t ticks, int64_t id) {
  const TResult rank = lease.Run(
      "SELECT COUNT(*) FROM runs WHERE level = $1 AND (ticks < $2 OR (ticks = $2 AND id < $3))",
      {level, std::to_string(ticks), std::to_string(id)});
  return static_cast<uint64_t>(rank.Int(0, 0)) + 1;
}

std::optional<TStoredRun> FindRunIn(TLease& lease, const std::string& file_sha256) {
  const TResult find =
      lease.Run("SELECT id, level, player, ticks FROM runs WHERE file_sha256 = $1", {file_sha256});
  if (find.Rows() == 0) return std::nullopt;
  TStoredRun run{find.Int(0, 0), find.Text(0, 1), find.Text(0, 2),
                 static_cast<uint64_t>(find.Int(0, 3)), 0};
  run.Rank = RankOf(lease, run.Level, run.Ticks, run.Id);
  return run;
}

}  // namespace

TPostgresStore::TPostgresStore(std::string url, int connections) : url_(std::move(url)) {
  // Sized once, before pointers to its elements go into free_; growing all_ later would leave them
  // dangling. Slots start null and connect when first borrowed.
  all_.resize(static_cast<size_t>(connections), nullptr);
  for (PGconn*& connection : all_) free_.push_back(&connection);
  TLease lease = Borrow();
  // The lock and all steps share one transaction. A second board waits at the lock, then reads the
  // version already raised; a failing step undoes the whole upgrade, since PostgreSQL rolls back
  // table changes too.
  TTransaction upgrade(lease);
  lease.Exec(SchemaLock);
  lease.Exec("CREATE TABLE IF NOT EXISTS board_schema (version INTEGER NOT NULL)");
  int version = 0;
  const TResult read = lease.Run("SELECT version FROM board_schema");
  if (read.Rows() > 0) {
    version = static_cast<int>(read.Int(0, 0));
  } else {
    // The UPDATE below needs a row to change.
    lease.Exec("INSERT INTO board_schema (version) VALUES (0)");
  }
  if (version > CurrentSchemaVersion()) {
    throw EStoreSchema("the database holds a board of schema version " + std::to_string(version) +
                       "; this board knows up to " + std::to_string(CurrentSchemaVersion()));
  }
  for (; version < CurrentSchemaVersion(); ++version) {
    for (const std::string& sql : SchemaStep(version, TSqlDialect::Postgres)) lease.Exec(sql);
  }
  lease.Exec("UPDATE board_schema SET version = " + std::to_string(version));
  upgrade.Commit();
}

TPostgresStore::~TPostgresStore() {
  for (PGconn* connection : all_) {
    if (connection != nullptr) PQfinish(connection);
  }
}

// Waits without limit for a free slot. A method holding a lease must not call one that borrows:
// with one connection it would wait for itself. RankOf and FindRunIn take the caller's lease for
// this reason.
TPostgresStore::TLease TPostgresStore::Borrow() {
  PGconn** connection = nullptr;
  {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !free_.empty(); });
    connection = free_.back();
    free_.pop_back();
  }
  // Outside the lock, because connecting can take seconds and would hold up threads returning
  // theirs.
  return TLease(*this, *connection);
}

// Adding a known digest again just changes the level's name; its runs refer to the digest and
// stay.
void TPostgresStore::AddLevel(const std::string& digest, const std::string& name) {
  TLease lease = Borrow();
  lease.Run(
      "INSERT INTO levels (digest, name) VALUES ($1, $2)"
      " ON CONFLICT (digest) DO UPDATE SET name = excluded.name",
      {digest, name});
}

std::vector<TLevelSummary> TPostgresStore::Levels() {
  TLease lease = Borrow();
  // The lateral query picks each level's best run. A level without runs still gets its row, with
  // count 0 and NULL in the b columns, hence the null test on b.id below.
  const TResult all = lease.Run(
      "SELECT l.digest, l.name, (SELECT COUNT(*) FROM runs r WHERE r.level = l.digest),"
      " b.id, b.player, b.ticks, b.submitted_at FROM levels l LEFT JOIN LATERAL"
      " (SELECT id, player, ticks, submitted_at FROM runs WHERE level = l.digest"
      " ORDER BY ticks, id LIMIT 1) b ON true ORDER BY l.name, l.digest");
  std::vector<TLevelSummary> levels;
  for (int row = 0; row < all.Rows(); ++row) {
    TLevelSummary level{all.Text(row, 0), all.Text(row, 1), static_cast<uint64_t>(all.Int(row, 2)),
                        std::nullopt};
    if (!PQgetisnull(all.Raw(), row, 3)) {
      level.Record = TBoardEntry{all.Int(row, 3), all.Text(row, 4),
                                 static_cast<uint64_t>(all.Int(row, 5)), all.Text(row, 6)};
    }
    levels.push_back(std::move(level));
  }
  return levels;
}

bool TPostgresStore::HasLevel(const std::string& digest) {
  TLease lease = Borrow();
  return lease.Run("SELECT 1 FROM levels WHERE digest = $1", {digest}).Rows() > 0;
}

std::vector<TBoardEntry> TPostgresStore::Board(const std::string& level, uint64_t limit) {
  TLease lease = Borrow();
  const TResult board = lease.Run(
      "SELECT id, player, ticks, submitted_at FROM runs WHERE level = $1"
      " ORDER BY ticks, id LIMIT $2",
      {level, std::to_string(limit)});
  std::vector<TBoardEntry> entries;
  for (int row = 0; row < board.Rows(); ++row) {
    entries.push_back({board.Int(row, 0), board.Text(row, 1),
                       static_cast<uint64_t>(board.Int(row, 2)), board.Text(row, 3)});
  }
  return entries;
}

std::optional<TStoredRun> TPostgresStore::FindRun(const std::string& file_sha256) {
  TLease lease = Borrow();
  return FindRunIn(lease, file_sha256);
}

std::optional<std::string> TPostgresStore::RunFile(int64_t id) {
  TLease lease = Borrow();
  const TResult file =
      lease.Run("SELECT file FROM runs WHERE id = $1", {std::to_string(id)}, {}, true);
  if (file.Rows() == 0) return std::nullopt;
  return file.Text(0, 0);
}

std::optional<std::string> TPostgresStore::SecretHashOf(const std::string& player) {
  TLease lease = Borrow();
  const TResult find = lease.Run("SELECT secret_hash FROM players WHERE name = $1", {player});
  if (find.Rows() == 0) return std::nullopt;
  return find.Text(0, 0);
}

TAddResult TPostgresStore::AddRun(const TNewRun& run) {
  TLease lease = Borrow();
  // Two boards may store the same file or claim the same name at the same
  // moment; the one whose insert loses runs again and finds the other's row.
  for (int attempt = 0;; ++attempt) {
    try {
      // An error leaves a PostgreSQL transaction unusable, so each attempt opens a new one on the
      // same lease. The early returns below leave it uncommitted, and it is rolled back.
      TTransaction transaction(lease);
      // Each statement sees what was committed when it began, so the name is
      // read before the file is looked for: a name claimed by another board's
      // run of this very file is then always seen with that run, which makes
      // this the same entry rather than a name taken.
      const TResult player =
          lease.Run("SELECT secret_hash FROM players WHERE name = $1", {run.Player});
      // Comes before the secret is checked: a file already stored gives its existing entry,
      // whatever secret came with it.
      if (auto stored = FindRunIn(lease, run.FileSha256)) {
        return {TAddOutcome::AlreadyThere, std::move(*stored)};
      }
      TAddOutcome outcome = TAddOutcome::Added;
      if (player.Rows() > 0) {
        if (!run.PresentedSecretHash) return {TAddOutcome::NoSecret, {}};
        if (!SameSecretHash(player.Text(0, 0), *run.PresentedSecretHash)) {
          return {TAddOutcome::WrongSecret, {}};
        }
      } else {
        // Claimed in the same transaction as the run, so a run that fails to be stored leaves no
        // claimed name behind.
        lease.Run("INSERT INTO players (name, secret_hash, claimed_at) VALUES ($1, $2, $3)",
                  {run.Player, run.NewSecretHash, UtcNow()});
        outcome = TAddOutcome::AddedClaimed;
      }
      const TResult added = lease.Run(
          "INSERT INTO runs (file_sha256, level, player, ticks, file, submitted_at)"
          " VALUES ($1, $2, $3, $4, $5, $6) RETURNING id",
          {run.FileSha256, run.Level, run.Player, std::to_string(run.Ticks), run.File, UtcNow()},
          {false, false, false, false, true, false});
      TStoredRun stored{added.Int(0, 0), run.Level, run.Player, run.Ticks, 0};
      // This transaction sees its own new row, but RankOf counts strictly smaller ids on equal
      // ticks, so the run does not count itself.
      stored.Rank = RankOf(lease, run.Level, run.Ticks, stored.Id);
      transaction.Commit();
      return {outcome, stored};
    } catch (const EUniqueViolation&) {
      // Attempts 0, 1 and 2 make three tries before giving up.
      if (attempt >= 2) throw EStoreUnavailable("PostgreSQL: the same run or name kept colliding");
    }
  }
}

// Reads a table the constructor made sure of, so success shows that the database answers queries;
// failure comes out as Run's or the lease's exception.
void TPostgresStore::Check() {
  TLease lease = Borrow();
  lease.Run("SELECT version FROM board_schema");
}

}  // namespace stickpuff::board
