/*
 * Answers the board's HTTP requests with JSON, run files or web files. Handle calls Route, turns
 * exceptions into error responses and adds the cross-origin headers last, so that errors carry
 * them too. Route answers preflights first, then charges the address limiter, then checks the
 * method and calls the endpoint. SubmitRun has the longest path: name, file hash, known run and
 * secret are checked before the pool replays the run, and the store has the last word, because
 * other requests may have changed it meanwhile.
 */
#include "board/board_api.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "board/http_server.h"
#include "board/player_secret.h"
#include "board/request_parsing.h"
#include "board/web_folder.h"
#include "replay/run_verdict.h"

namespace stickpuff::board {

namespace {

using nlohmann::json;

constexpr uint64_t DefaultBoardLimit = 10;
constexpr uint64_t MaxBoardLimit = 100;

std::string Dump(const json& value) {
  // -1 writes everything on one line. The replace handler puts a substitute character for invalid
  // UTF-8, where the library's default would throw while the response is being built.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

TResponse Json(int status, const json& body) {
  return {status, "application/json", Dump(body), {}, {}, 0};
}

TResponse Error(int status, const std::string& what, const std::string& detail = "") {
  return {status, "application/json", ErrorBody(what, detail), {}, {}, 0};
}

// seconds goes out as the Retry-After header, which tells the client how long to wait.
TResponse ErrorRetry(int status, const std::string& what, int seconds) {
  TResponse response = Error(status, what);
  response.Headers.emplace_back("Retry-After", std::to_string(seconds));
  return response;
}

std::string RunPath(int64_t id) {
  return "/api/runs/" + std::to_string(id) + ".rec";
}

// Holds no rank, since an entry does not know its place; LevelBoard adds it.
json EntryJson(const TBoardEntry& entry) {
  return {{"id", entry.Id},
          {"player", entry.Player},
          {"ticks", entry.Ticks},
          {"submitted", entry.SubmittedAt},
          {"file", RunPath(entry.Id)}};
}

json RunJson(const TStoredRun& run) {
  return {{"id", run.Id},       {"level", run.Level}, {"player", run.Player},
          {"ticks", run.Ticks}, {"rank", run.Rank},   {"file", RunPath(run.Id)}};
}

// What a worker answered, read back (the keys --verify --json prints).
struct TAnswer {
  bool Finished = false;
  uint64_t FinishTick = 0;
  std::string Error;
  std::string Detail;
  std::string Level;
  std::string Failed;  // the game failed on the run: how
};

// Malformed JSON, a missing key or a value of the wrong type throws out of here, and Handle turns
// that into a 500.
TAnswer ReadAnswer(const std::string& line) {
  const json answer = json::parse(line);
  TAnswer read;
  // Looked at first, because an answer with this key need not hold any of the others.
  if (answer.contains("failed")) {
    read.Failed = answer.at("failed").get<std::string>();
    return read;
  }
  read.Finished = answer.at(replay::verdict_key::Finished).get<bool>();
  // The finish tick and level are required only of a finished run, and the error only of an
  // unfinished one. The fields not read keep their defaults.
  if (read.Finished) {
    read.FinishTick = answer.at(replay::verdict_key::FinishTick).get<uint64_t>();
    read.Level = answer.at(replay::verdict_key::Level).get<std::string>();
  } else {
    read.Error = answer.at(replay::verdict_key::Error).get<std::string>();
  }
  if (answer.contains(replay::verdict_key::Detail)) {
    read.Detail = answer.at(replay::verdict_key::Detail).get<std::string>();
  }
  return read;
}

}  // namespace

// The store and the pool are held by reference and must outlive this object. limiter_ reads the
// member options_, as the parameter has been moved from by then; options_ must therefore be
// declared before limiter_ in the class.
TBoardApi::TBoardApi(IRunStore& store, TVerifyPool& pool, TBoardApiOptions options)
    : store_(store),
      pool_(pool),
      options_(std::move(options)),
      limiter_(options_.RequestsPerSecond, options_.Burst) {}

TResponse TBoardApi::Handle(const TRequest& request) {
  TResponse response;
  // The first handler that fits wins, so the one for std::exception has to stay last or it would
  // take over any type derived from it.
  try {
    response = Route(request);
  } catch (const EStoreFull& error) {
    response = Error(507, "the board's disk is full", error.what());
  } catch (const EStoreUnavailable& error) {
    response = ErrorRetry(503, "the board's database is unavailable", 5);
  } catch (const std::exception& error) {
    response = Error(500, "internal error", error.what());
  }
  AddCors(request, response);
  return response;
}

TResponse TBoardApi::Route(const TRequest& request) {
  const TRoute route = RouteOf(request.Path);
  // HEAD runs the same handlers as GET and gets the same response from here.
  const bool get = request.Method == "GET" || request.Method == "HEAD";
  // Comes before the limiter, so a browser's preflight does not use up the allowance of the
  // request that follows it.
  if (request.Method == "OPTIONS" && route.Endpoint != TEndpoint::WebFile) {
    return Preflight(request);
  }
  if (route.Endpoint != TEndpoint::WebFile && route.Endpoint != TEndpoint::Health) {
    // Zero lets the request through; any other value is the wait in seconds, passed on in
    // Retry-After. Health checks and web files are not counted.
    if (const int wait = limiter_.Take(request.Address)) {
      return ErrorRetry(429, "too many requests from this address", wait);
    }
  }
  // Takes the handler as a callable, so it runs only when the method is allowed. Otherwise the 405
  // names the accepted methods in Allow. On limited endpoints such a request has already been
  // counted.
  const auto only = [&](bool allowed, const char* methods, auto answer) -> TResponse {
    if (allowed) return answer();
    TResponse refused = Error(405, "method not allowed");
    refused.Headers.emplace_back("Allow", methods);
    return refused;
  };
  switch (route.Endpoint) {
    case TEndpoint::Health:
      return only(get, "GET, HEAD", [&] { return Health(); });
    case TEndpoint::Levels:
      return only(get, "GET, HEAD", [&] { return Levels(); });
    case TEndpoint::LevelBoard:
      return only(get, "GET, HEAD", [&] { return LevelBoard(request, route.Level); });
    case TEndpoint::RunFile:
      return only(get, "GET, HEAD", [&] { return RunFile(route.RunId); });
    case TEndpoint::SubmitRun:
      return only(request.Method == "POST", "POST", [&] { return SubmitRun(request); });
    case TEndpoint::OtherApi:
      return Error(404, "not found");
    case TEndpoint::WebFile:
      return only(get, "GET, HEAD", [&] { return WebFile(request); });
  }
  // Each case above returns, so only a value outside the listed endpoints gets here.
  return Error(404, "not found");
}

TResponse TBoardApi::SubmitRun(const TRequest& request) {
  const auto player_at = request.Query.find("player");
  // A missing player parameter is treated as an empty name and left to PlayerNameProblem to judge.
  const std::string player = player_at != request.Query.end() ? player_at->second : "";
  if (const std::string problem = PlayerNameProblem(player); !problem.empty()) {
    return Error(400, problem);
  }
  TNewRun run;
  // The hash of the exact bytes identifies a run: a file that differs in one byte is a different
  // run.
  run.FileSha256 = Sha256Hex(request.Body);
  // The name is read before the file is looked for: a name claimed by a run
  // of this very file that another request stored meanwhile is then always
  // seen together with that run, so this is its entry, not a name taken.
  const std::optional<std::string> claimed = store_.SecretHashOf(player);
  // The same file again is the same entry: nothing to check or store.
  if (const auto stored = store_.FindRun(run.FileSha256)) return Json(200, RunJson(*stored));

  std::optional<std::string> secret;
  // No header is no error yet, because a free name needs no secret. A header in another form is
  // refused even when the name is free.
  if (const std::string* header = request.Header("authorization")) {
    secret = BearerToken(*header);
    if (!secret) return Error(401, "the Authorization header is not 'Bearer SECRET'");
    run.PresentedSecretHash = SecretHash(*secret);
  }
  // A claimed name is checked before the run costs a replay.
  if (const auto& hash = claimed) {
    if (!run.PresentedSecretHash) {
      return Error(401, "the name " + player + " is taken: send its secret",
                   "Authorization: Bearer SECRET, as given with the name's first run");
    }
    if (!SameSecretHash(*hash, *run.PresentedSecretHash)) {
      return Error(403, "the secret is not the one of " + player);
    }
  }

  std::string line;
  try {
    // The expensive step, reached only when the name, the file and the secret gave no earlier
    // answer. A full queue is passing trouble and gives a 503 with a retry after 2 seconds; a
    // failed worker gives a 500.
    line = pool_.Verify(request.Body);
  } catch (const EQueueFull& error) {
    return ErrorRetry(503, error.what(), 2);
  } catch (const EWorkerFailed& error) {
    return Error(500, "the run could not be checked", error.what());
  }
  const TAnswer answer = ReadAnswer(line);
  // A failure of the check itself is a 500, while a run that was checked and did not finish is a
  // 422 with the reason.
  if (!answer.Failed.empty()) return Error(500, "the run could not be checked", answer.Failed);
  if (!answer.Finished) return Error(422, answer.Error, answer.Detail);
  // The level is known only from the worker's answer, so this cannot be checked before the replay.
  if (!store_.HasLevel(answer.Level)) {
    return Error(422, std::string(replay::RunFaultText(replay::TRunFault::UnknownLevel)),
                 "the board does not rank level " + answer.Level);
  }

  run.File = request.Body;
  // Level and ticks come from the replay and not from anything the client states about its run.
  run.Level = answer.Level;
  run.Player = player;
  run.Ticks = answer.FinishTick;
  // Made for every run that gets this far, since only the store can tell whether the name is still
  // free. It is given out only in the AddedClaimed case.
  const std::string new_secret = NewPlayerSecret();
  run.NewSecretHash = SecretHash(new_secret);
  const TAddResult added = store_.AddRun(run);
  switch (added.Outcome) {
    case TAddOutcome::AlreadyThere:
      return Json(200, RunJson(added.Run));
    case TAddOutcome::NoSecret:
      return Error(401, "the name " + player + " is taken: send its secret");
    case TAddOutcome::WrongSecret:
      return Error(403, "the secret is not the one of " + player);
    case TAddOutcome::Added:
      break;
    case TAddOutcome::AddedClaimed: {
      json body = RunJson(added.Run);
      // The one response that carries the plain secret. The store was given only its hash, so the
      // player must keep it from here.
      body["secret"] = new_secret;
      TResponse response = Json(201, body);
      response.Headers.emplace_back("Location", RunPath(added.Run.Id));
      return response;
    }
  }
  TResponse response = Json(201, RunJson(added.Run));
  response.Headers.emplace_back("Location", RunPath(added.Run.Id));
  return response;
}

TResponse TBoardApi::Levels() {
  json levels = json::array();
  for (const TLevelSummary& level : store_.Levels()) {
    // A level without a record has null there, so the key is present in every element. Both arms
    // of the conditional must be json for it to compile as intended.
    levels.push_back({{"level", level.Digest},
                      {"name", level.Name},
                      {"runs", level.Runs},
                      {"record", level.Record ? EntryJson(*level.Record) : json(nullptr)},
                      {"board", "/api/levels/" + level.Digest + "/board"}});
  }
  return Json(200, levels);
}

TResponse TBoardApi::LevelBoard(const TRequest& request, const std::string& level) {
  uint64_t limit = DefaultBoardLimit;
  if (const auto at = request.Query.find("limit"); at != request.Query.end()) {
    // A value out of range is refused and not clamped: 100 is accepted, 0 and 101 give a 400.
    const auto parsed = ParseBoundedNumber(at->second, 1, MaxBoardLimit);
    if (!parsed) {
      return Error(400, "limit is a whole number from 1 to " + std::to_string(MaxBoardLimit));
    }
    limit = *parsed;
  }
  // Tells an unknown level, a 404, from a known one without runs, which gives an empty array.
  if (!store_.HasLevel(level)) {
    return Error(404, std::string(replay::RunFaultText(replay::TRunFault::UnknownLevel)));
  }
  json entries = json::array();
  uint64_t rank = 0;
  for (const TBoardEntry& entry : store_.Board(level, limit)) {
    json item = EntryJson(entry);
    // The rank is the position in the order the store returns, counted from 1. Entries with equal
    // ticks still get different ranks.
    item["rank"] = ++rank;
    entries.push_back(std::move(item));
  }
  return Json(200, entries);
}

TResponse TBoardApi::RunFile(int64_t id) {
  const auto file = store_.RunFile(id);
  if (!file) return Error(404, "no such run");
  TResponse response{200, "text/plain; charset=utf-8", *file, {}, {}, 0};
  // Makes a browser save the file instead of showing it; run 7 is offered as stickpuff-run-7.rec.
  response.Headers.emplace_back("Content-Disposition", "attachment; filename=\"stickpuff-run-" +
                                                           std::to_string(id) + ".rec\"");
  // A stored run never changes.
  response.Headers.emplace_back("Cache-Control", "public, max-age=31536000, immutable");
  return response;
}

TResponse TBoardApi::Health() {
  // Caught here and not in Handle, so that a failing store still gets an answer with a status
  // field.
  try {
    store_.Check();
  } catch (const std::exception& error) {
    TResponse response = Json(503, {{"status", "unavailable"}, {"error", error.what()}});
    response.Headers.emplace_back("Retry-After", "5");
    return response;
  }
  return Json(200, {{"status", "ok"},
                    {"store", store_.Kind()},
                    {"workers", pool_.Workers()},
                    {"waiting", pool_.Waiting()}});
}

TResponse TBoardApi::WebFile(const TRequest& request) {
  if (!options_.WebDir) return Error(404, "not found");
  return WebFolderFile(*options_.WebDir, request.Path);
}

TResponse TBoardApi::Preflight(const TRequest& request) {
  if (!OriginAllowed(request)) {
    return Error(403, "this board takes no requests from pages of other origins");
  }
  // Holds only the headers special to a preflight; Handle adds Access-Control-Allow-Origin through
  // AddCors. Browsers may reuse the answer for 600 seconds, which is ten minutes.
  TResponse response{204, "text/plain", "", {}, {}, 0};
  response.Headers.emplace_back("Access-Control-Allow-Methods", "GET, POST");
  response.Headers.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type");
  response.Headers.emplace_back("Access-Control-Max-Age", "600");
  return response;
}

void TBoardApi::AddCors(const TRequest& request, TResponse& response) const {
  if (!OriginAllowed(request)) return;
  // The header can be dereferenced because OriginAllowed is false without one. The caller's own
  // origin is sent back even when the list holds "*", so the answer differs by origin and Vary
  // tells caches so.
  response.Headers.emplace_back("Access-Control-Allow-Origin", *request.Header("origin"));
  // Scripts on another origin cannot read these two headers unless they are listed here.
  response.Headers.emplace_back("Access-Control-Expose-Headers", "Retry-After, Location");
  response.Headers.emplace_back("Vary", "Origin");
}

// A request without an Origin header gives false and simply gets no cross-origin headers. Apart
// from "*", the whole string must match exactly.
bool TBoardApi::OriginAllowed(const TRequest& request) const {
  const std::string* origin = request.Header("origin");
  if (origin == nullptr) return false;
  return std::any_of(
      options_.AllowOrigins.begin(), options_.AllowOrigins.end(),
      [&](const std::string& allowed) { return allowed == "*" || allowed == *origin; });
}

}  // namespace stickpuff::board
