/*
 * Holds the schema as a list of upgrade steps, written once with placeholders and turned into
 * either database's SQL on request. A store asks SchemaStep for each version from its own up to
 * CurrentSchemaVersion and runs the statements in the order given.
 */
#include "board/board_schema.h"

#include <stdexcept>

namespace stickpuff::board {

namespace {

// Works on its own copy, so the shared steps keep their placeholders. For PostgreSQL "id {serial}"
// becomes "id BIGSERIAL PRIMARY KEY"; the search resumes after the inserted text.
std::string InDialect(std::string sql, TSqlDialect dialect) {
  const auto replace = [&sql](const std::string& word, const std::string& by) {
    for (size_t at = sql.find(word); at != std::string::npos; at = sql.find(word, at + by.size())) {
      sql.replace(at, word.size(), by);
    }
  };
  const bool sqlite = dialect == TSqlDialect::Sqlite;
  replace("{serial}", sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY");
  replace("{bytes}", sqlite ? "BLOB" : "BYTEA");
  return sql;
}

// Each step as written when it was made; a step is never changed once shipped.
const std::vector<std::vector<std::string>>& Steps() {
  // The position in the list is the version a step starts from, so new steps go at the end. Within
  // a step, runs comes after the tables it references.
  static const std::vector<std::vector<std::string>> steps{
      // 0 -> 1: levels, players and their runs, ranked by ticks then id.
      {
          "CREATE TABLE levels (digest TEXT PRIMARY KEY, name TEXT NOT NULL)",
          "CREATE TABLE players (name TEXT PRIMARY KEY, secret_hash TEXT NOT NULL,"
          " claimed_at TEXT NOT NULL)",
          "CREATE TABLE runs (id {serial}, file_sha256 TEXT NOT NULL UNIQUE,"
          " level TEXT NOT NULL REFERENCES levels (digest),"
          " player TEXT NOT NULL REFERENCES players (name), ticks BIGINT NOT NULL,"
          " file {bytes} NOT NULL, submitted_at TEXT NOT NULL)",
          "CREATE INDEX runs_by_level ON runs (level, ticks, id)",
      },
  };
  return steps;
}

}  // namespace

int CurrentSchemaVersion() {
  return static_cast<int>(Steps().size());
}

std::vector<std::string> SchemaStep(int from, TSqlDialect dialect) {
  // With one step the version is 1: from 0 is valid, from 1 already throws.
  if (from < 0 || from >= CurrentSchemaVersion()) {
    throw std::out_of_range("no schema step from version " + std::to_string(from));
  }
  std::vector<std::string> statements;
  for (const std::string& sql : Steps()[static_cast<size_t>(from)]) {
    statements.push_back(InDialect(sql, dialect));
  }
  return statements;
}

}  // namespace stickpuff::board
