#pragma once
// A request as the board's handlers see it and the answer they give, apart
// from the HTTP library that carries them (http_server.h), so that the
// handlers can be driven without sockets.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stickpuff::board {

struct TRequest {
  std::string Method;
  std::string Path;  // %-decoded, without the query
  std::map<std::string, std::string> Query;
  std::map<std::string, std::string> Headers;  // names in lower case
  std::string Body;
  std::string Address;  // the client's, as text

  const std::string* Header(const std::string& lower_case_name) const {
    const auto at = Headers.find(lower_case_name);
    return at != Headers.end() ? &at->second : nullptr;
  }
};

struct TResponse {
  int Status = 200;
  std::string ContentType = "application/json";
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;
  // A file sent as the body instead: its path and size (the web folder's files).
  std::optional<std::string> FilePath;
  size_t FileSize = 0;
};

}  // namespace stickpuff::board
