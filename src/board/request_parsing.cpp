/*
 * Turns untrusted text into typed values by checking it fully before any of it is used. RouteOf
 * compares the path with fixed forms and leans on IsSha256Hex and ParseBoundedNumber for the
 * variable parts, so a route's Level or RunId is filled in only once it has passed. The functions
 * share no state and report bad input through an empty optional, a message or a default value.
 */
#include "board/request_parsing.h"

#include <array>
#include <charconv>
#include <utility>

namespace stickpuff::board {

namespace {

constexpr std::string_view LevelsPrefix = "/api/levels/";
constexpr std::string_view BoardSuffix = "/board";
constexpr std::string_view RunsPrefix = "/api/runs/";
constexpr std::string_view RunSuffix = ".rec";

bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

// Folds ASCII letters only, so the result does not depend on the process locale as tolower would.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// A path that matches no branch, or matches one but fails its inner check, keeps the default
// OtherApi.
TRoute RouteOf(std::string_view path) {
  TRoute route;
  if (path == "/healthz") {
    route.Endpoint = TEndpoint::Health;
  } else if (path == "/api/levels") {
    route.Endpoint = TEndpoint::Levels;
  } else if (path == "/api/runs") {
    route.Endpoint = TEndpoint::SubmitRun;
  } else if (path.starts_with(LevelsPrefix) && path.ends_with(BoardSuffix) &&
             path.size() == LevelsPrefix.size() + 64 + BoardSuffix.size() &&
             IsSha256Hex(path.substr(LevelsPrefix.size(), 64))) {
    route.Endpoint = TEndpoint::LevelBoard;
    route.Level = std::string(path.substr(LevelsPrefix.size(), 64));
  } else if (path.starts_with(RunsPrefix) && path.ends_with(RunSuffix) &&
             path.size() > RunsPrefix.size() + RunSuffix.size()) {
    const std::string_view id =
        path.substr(RunsPrefix.size(), path.size() - RunsPrefix.size() - RunSuffix.size());
    // The upper bound makes the cast below lossless; "/api/runs/0.rec" fails the lower one and
    // stays OtherApi.
    if (const auto number = ParseBoundedNumber(id, 1, INT64_MAX)) {
      route.Endpoint = TEndpoint::RunFile;
      route.RunId = static_cast<int64_t>(*number);
    }
  } else if (path != "/api" && !path.starts_with("/api/")) {
    route.Endpoint = TEndpoint::WebFile;
  }
  return route;
}

std::string PlayerNameProblem(std::string_view name) {
  if (name.empty()) return "a player needs a name";
  if (name.size() > MaxPlayerName) {
    return "a player's name is at most " + std::to_string(MaxPlayerName) + " characters";
  }
  for (const char c : name) {
    if (!IsNameByte(c)) return "a player's name is made of A-Z a-z 0-9 _ - . only";
  }
  return "";
}

std::optional<std::string> BearerToken(std::string_view header) {
  constexpr std::string_view Scheme = "bearer";
  if (header.size() <= Scheme.size()) return std::nullopt;
  for (size_t i = 0; i < Scheme.size(); ++i) {
    if (Lower(header[i]) != Scheme[i]) return std::nullopt;
  }
  std::string_view rest = header.substr(Scheme.size());
  // Without this test "Bearerabc" would pass as the token "abc".
  if (rest.empty() || rest.front() != ' ') return std::nullopt;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  if (rest.empty()) return std::nullopt;
  for (const char c : rest) {
    // The cast keeps bytes above 0x7f from looking negative, so they are accepted; a space inside
    // the token, as in "Bearer a b", is not.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
  }
  return std::string(rest);
}

std::optional<uint64_t> ParseBoundedNumber(std::string_view text, uint64_t low, uint64_t high) {
  // The largest uint64_t, 18446744073709551615, has 20 digits. A larger 20-digit number gets past
  // this test and is caught by the overflow error of from_chars. Leading zeros count towards the
  // length but are otherwise allowed: "007" is 7.
  if (text.empty() || text.size() > 20) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool IsSha256Hex(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Rebuilds the path segment by segment instead of cleaning it in place. "/a/b" gives "a/b";
// "/a/b/" ends with folder still true and gives "a/b/index.html"; "/" gives "index.html"; "/a//b"
// meets an empty segment and gives nothing.
std::optional<std::string> WebFilePath(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::string file;
  std::string_view rest = path.substr(1);
  bool folder = true;  // "/" and "/dir/" name a folder
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    if (segment.empty() || segment.front() == '.') return std::nullopt;
    for (const char c : segment) {
      if (static_cast<unsigned char>(c) < ' ' || c == 0x7f || c == '\\' || c == ':') {
        return std::nullopt;
      }
    }
    if (!file.empty()) file += '/';
    file += segment;
    if (slash == std::string_view::npos) {
      folder = false;
      break;
    }
    rest.remove_prefix(slash + 1);
    folder = true;
  }
  if (folder) {
    if (!file.empty()) file += '/';
    file += "index.html";
  }
  return file;
}

std::string_view MediaTypeOf(std::string_view file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> Types{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/vnd.microsoft.icon"},
      {".txt", "text/plain; charset=utf-8"},
      {".rec", "text/plain; charset=utf-8"},
      {".tmx", "application/xml"},
      {".tsx", "application/xml"},
      {".data", "application/octet-stream"},
  }};
  // The comparison is case-sensitive, so "A.PNG" falls through to the generic type.
  for (const auto& [extension, type] : Types) {
    if (file.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace stickpuff::board
