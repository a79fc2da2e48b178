#pragma once
// The board's answers: the JSON API, its errors, CORS and the web folder.
// Independent of the HTTP library and of the game: runs are checked by the
// workers of a TVerifyPool and kept in an IRunStore.
//
//   POST /api/runs?player=NAME           body: a run file; 201 new entry, 200 same file again
//   GET  /api/levels                     the levels and each one's record
//   GET  /api/levels/{sha256}/board?limit=N
//   GET  /api/runs/{id}.rec              the file exactly as submitted
//   GET  /healthz

#include <optional>
#include <string>
#include <vector>

#include "board/http_exchange.h"
#include "board/rate_limiter.h"
#include "board/run_store.h"
#include "board/verify_pool.h"

namespace stickpuff::board {

struct TBoardApiOptions {
  std::optional<std::string> WebDir;      // serve its files at / (the web build)
  std::vector<std::string> AllowOrigins;  // pages on these origins may call the API ("*": any)
  double RequestsPerSecond = 10;          // per address, for /api/ (0: no limit)
  double Burst = 40;
};

class TBoardApi {
 public:
  // `store` and `pool` must outlive the API.
  TBoardApi(IRunStore& store, TVerifyPool& pool, TBoardApiOptions options);

  // Answers one request; called from many threads at once. Never throws.
  TResponse Handle(const TRequest& request);

 private:
  TResponse Route(const TRequest& request);
  TResponse SubmitRun(const TRequest& request);
  TResponse Levels();
  TResponse LevelBoard(const TRequest& request, const std::string& level);
  TResponse RunFile(int64_t id);
  TResponse Health();
  TResponse WebFile(const TRequest& request);
  TResponse Preflight(const TRequest& request);
  void AddCors(const TRequest& request, TResponse& response) const;
  // Whether the request comes from a page of an origin the operator named.
  bool OriginAllowed(const TRequest& request) const;

  IRunStore& store_;
  TVerifyPool& pool_;
  TBoardApiOptions options_;
  TRateLimiter limiter_;
};

}  // namespace stickpuff::board
