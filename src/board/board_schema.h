#pragma once
// The board's tables, the same in SQLite and PostgreSQL but for two words,
// and the steps that bring a stored schema up to this board's version. A
// store records its version in board_schema; on opening, the steps past it
// run in one transaction each, so a board started on older data upgrades it,
// and a board never writes data of a newer version than its own.

#include <string>
#include <vector>

namespace stickpuff::board {

enum class TSqlDialect { Sqlite, Postgres };

// The version this board writes.
int CurrentSchemaVersion();

// The statements that bring version `from` to `from + 1` (from 0: an empty
// database), in `dialect`.
std::vector<std::string> SchemaStep(int from, TSqlDialect dialect);

}  // namespace stickpuff::board
