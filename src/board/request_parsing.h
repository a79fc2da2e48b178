#pragma once
// The parts of a request the board reads itself, after the HTTP library has
// split it into method, path, arguments and headers: which endpoint a path
// names, a player's name, the bearer secret, numbers from the query, and the
// file a path under --web names. Every function takes text straight from the
// network and never throws; each is fuzzed (fuzz/board_request_fuzzer.cpp).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stickpuff::board {

enum class TEndpoint {
  Health,      // GET /healthz
  Levels,      // GET /api/levels
  LevelBoard,  // GET /api/levels/{sha256}/board
  RunFile,     // GET /api/runs/{id}.rec
  SubmitRun,   // POST /api/runs
  OtherApi,    // anything else under /api/: 404
  WebFile,     // anything else: a file of --web DIR
};

struct TRoute {
  TEndpoint Endpoint = TEndpoint::OtherApi;
  std::string Level;  // LevelBoard: the level's 64 lower-case hex digits
  int64_t RunId = 0;  // RunFile: a positive id
};

// The endpoint a path names (the path already %-decoded, without its query).
// The method is checked by the caller, which answers 405 for a known endpoint
// asked with another method.
TRoute RouteOf(std::string_view path);

// Longest player name, in bytes.
inline constexpr size_t MaxPlayerName = 32;

// Why `name` cannot name a player ("" when it can): 1 to MaxPlayerName of
// A-Z a-z 0-9 _ - . , so that a name shows the same everywhere it appears and
// two names never differ only in letters that look alike.
std::string PlayerNameProblem(std::string_view name);

// The secret of an "Authorization: Bearer SECRET" header: the scheme in any
// case, one or more spaces, then the token. Empty when the header has another
// form.
std::optional<std::string> BearerToken(std::string_view header);

// A whole number in [low, high] written in decimal digits only; nothing else.
std::optional<uint64_t> ParseBoundedNumber(std::string_view text, uint64_t low, uint64_t high);

// Whether `text` is 64 lower-case hexadecimal digits, as levels and run files are named.
bool IsSha256Hex(std::string_view text);

// The file under the web folder that `path` names, relative to it, with
// "index.html" for a folder; empty for a path that would leave the folder or
// read a hidden file: ".." or "." segments, segments starting with ".", empty
// segments, backslashes, NUL or control bytes.
std::optional<std::string> WebFilePath(std::string_view path);

// The media type the board sends a web file with, by its extension.
std::string_view MediaTypeOf(std::string_view file);

}  // namespace stickpuff::board
