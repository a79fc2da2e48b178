// The board's own reading of requests and of the worker's framing, fed bytes
// as a client or a broken worker could send them. Beyond not crashing, what
// each reader lets through must keep its promise: a web path stays inside the
// folder, a name is made of the allowed bytes, a routed level is a digest.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "board/request_parsing.h"
#include "board/worker_protocol.h"

using namespace stickpuff::board;

namespace {

void Expect(bool promise) {
  if (!promise) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const TRoute route = RouteOf(text);
  if (route.Endpoint == TEndpoint::LevelBoard) Expect(IsSha256Hex(route.Level));
  if (route.Endpoint == TEndpoint::RunFile) Expect(route.RunId > 0);

  if (const auto file = WebFilePath(text)) {
    Expect(!file->empty() && file->front() != '/');
    size_t start = 0;
    while (start <= file->size()) {
      const size_t slash = std::min(file->find('/', start), file->size());
      const std::string_view segment(file->data() + start, slash - start);
      Expect(!segment.empty() && segment.front() != '.');
      Expect(segment.find('\\') == std::string_view::npos);
      start = slash + 1;
    }
  }
  (void)MediaTypeOf(text);

  if (PlayerNameProblem(text).empty()) {
    Expect(!text.empty() && text.size() <= MaxPlayerName);
    for (const char c : text) Expect(c > ' ' && c < 0x7f && c != '/' && c != '\\');
  }
  if (const auto token = BearerToken(text)) {
    Expect(!token->empty());
    for (const char c : *token) Expect(static_cast<unsigned char>(c) > ' ' && c != 0x7f);
  }
  if (const auto number = ParseBoundedNumber(text, 1, 100)) Expect(*number >= 1 && *number <= 100);

  // The same bytes as a worker's input: frames read whole or refused.
  if (std::FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb")) {
    std::string run;
    try {
      while (ReadFramedRun(in, 4096, run)) Expect(run.size() <= 4096);
    } catch (const std::runtime_error&) {
    }
    std::fclose(in);
  }
  return 0;
}
