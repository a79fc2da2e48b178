#include "board/web_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "board/http_server.h"
#include "board/request_parsing.h"

namespace stickpuff::board {

namespace {

TResponse NotFound() {
  return {404, "application/json", ErrorBody("not found"), {}, {}, 0};
}

}  // namespace

TResponse WebFolderFile(const std::string& root_dir, std::string_view path) {
  const auto relative = WebFilePath(path);
  if (!relative) return NotFound();
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path root = fs::canonical(root_dir, error);
  if (error) return NotFound();
  const fs::path file = fs::canonical(root / *relative, error);
  if (error) return NotFound();
  // A link inside the folder that points out of it is not followed.
  const auto [end, _] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (end != root.end()) return NotFound();
  struct stat info {};
  if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return NotFound();
  TResponse response{200,           std::string(MediaTypeOf(file.string())), "", {},
                     file.string(), static_cast<size_t>(info.st_size)};
  // A new build replaces the files under the same names: the browser asks
  // again each time (the page's service worker keeps its own copy offline).
  response.Headers.emplace_back("Cache-Control", "no-cache");
  // How the page knows that a board serves it: a plain static server sends
  // no such header, and the page then asks nothing of an /api/ that is not there.
  response.Headers.emplace_back(BoardHeader, "/api");
  return response;
}

}  // namespace stickpuff::board
