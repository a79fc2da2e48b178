/*
 * Runs the leaderboard program in the mode its arguments choose. Serving loads the levels, lists
 * them in the store, then builds the worker pool, the API over store and pool, and the HTTP server
 * that feeds requests to the API, and waits for a stop signal. The pool's worker command names
 * this same executable with --verify-worker. Failures in a mode travel as exceptions up to
 * BoardMain, which turns them into a message and an exit status.
 */
#include "board_main.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "add_level.h"
#include "app/version.h"
#include "board/board_api.h"
#include "board/board_options.h"
#include "board/http_server.h"
#include "board/postgres_store.h"
#include "board/sqlite_store.h"
#include "board/utc_time.h"
#include "board/verify_pool.h"
#include "level_shelf.h"
#include "verify_worker.h"

namespace stickpuff::board {

namespace {

// A database given in the options wins. Without one the store is an SQLite file in DataDir, which
// must then be set; its folder is created first because SQLite does not create folders.
std::unique_ptr<IRunStore> OpenStore(const TBoardOptions& options) {
  if (options.Database) {
    return std::make_unique<TPostgresStore>(*options.Database, options.DatabaseConnections);
  }
  std::filesystem::create_directories(*options.DataDir);
  return std::make_unique<TSqliteStore>(SqliteFileIn(*options.DataDir));
}

std::string ThisProgram() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("/proc/self/exe") : path.string();
}

// The tick and body limits are handed on so that a worker measures runs by the same ones as the
// server.
std::vector<std::string> WorkerCommand(const TBoardOptions& options) {
  return {ThisProgram(), "--verify-worker",
          "--data",      *options.DataDir,
          "--max-ticks", std::to_string(options.MaxTicks),
          "--max-body",  std::to_string(options.MaxBody)};
}

// One line a request: when, who, what, the answer, its size and how long it took.
void LogRequest(const TRequest& request, const TResponse& response, double milliseconds) {
  static std::mutex mutex;
  char took[32];
  std::snprintf(took, sizeof took, "%.1fms", milliseconds);
  std::string path = request.Path;
  // A control byte in a path could split or garble the log, so a newline, for example, is written
  // as '?' and the request keeps to one line.
  for (char& c : path) {
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = '?';
  }
  const size_t bytes = response.FilePath ? response.FileSize : response.Body.size();
  std::lock_guard lock(mutex);
  std::cerr << UtcNow() << ' ' << request.Address << ' ' << request.Method << ' ' << path << ' '
            << response.Status << ' ' << bytes << ' ' << took << '\n';
}

int Serve(const TBoardOptions& options) {
  // The signals that stop the board are waited for by this thread alone.
  sigset_t stop;
  // Blocked before the pool and the server are built, because new threads inherit the mask; a
  // thread without it could take the signal and end the process instead of letting sigwait return.
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  const TLevelShelf shelf = TLevelShelf::Load(AddedLevelsIn(*options.DataDir));
  const std::unique_ptr<IRunStore> store = OpenStore(options);
  for (const auto& [digest, level] : shelf.All()) store->AddLevel(digest, level.Name);

  TVerifyPoolOptions pool_options;
  pool_options.WorkerCommand = WorkerCommand(options);
  // hardware_concurrency may answer 0 when it cannot tell; one worker runs then.
  pool_options.Workers = options.Workers > 0
                             ? options.Workers
                             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  pool_options.QueueLimit = options.Queue;
  pool_options.Deadline = options.CheckDeadline;
  TVerifyPool pool(pool_options);

  TBoardApiOptions api_options;
  api_options.WebDir = options.WebDir;
  api_options.AllowOrigins = options.AllowOrigins;
  api_options.RequestsPerSecond = options.Rate;
  // A rate of 5 gives a burst of 20.
  api_options.Burst = options.Rate * 4;
  TBoardApi api(*store, pool, api_options);

  THttpServerOptions http;
  http.Listen = options.Listen;
  http.IdleSeconds = options.IdleSeconds;
  http.Connections = options.Connections;
  http.PerAddress = options.PerAddress;
  http.MaxBody = options.MaxBody;
  http.BodyDeadline = std::chrono::seconds(options.BodySeconds);
  // The handler holds a reference to api, which was itself given the store and the pool. Locals
  // are destroyed in reverse order, so declaring the server last makes it go first, before what
  // its requests use.
  THttpServer server(
      http, [&api](const TRequest& request) { return api.Handle(request); }, LogRequest);
  std::cerr << "stickpuff-board: listening on port " << server.Port() << " (" << options.Listen
            << "), " << store->Kind() << ", " << shelf.All().size() << " levels, "
            << pool_options.Workers << " workers" << std::endl;

  int signal_number = 0;
  sigwait(&stop, &signal_number);
  std::cerr << "stickpuff-board: stopping" << std::endl;
  return 0;
}

}  // namespace

int BoardMain(const std::vector<std::string>& args) {
  TBoardOptions options;
  try {
    options = ParseBoardOptions(args);
  } catch (const EBoardUsage& error) {
    // Status 2 marks a wrong command line; 1 is a failure while running.
    std::cerr << "stickpuff-board: " << error.what() << "\n(see stickpuff-board --help)\n";
    return 2;
  }
  try {
    switch (options.Mode) {
      case TBoardMode::Help:
        std::cout << BoardHelpText;
        return 0;
      case TBoardMode::Version:
        std::cout << "stickpuff-board " << app::kVersion << '\n';
        return 0;
      case TBoardMode::VerifyWorker:
        return RunVerifyWorker(options);
      case TBoardMode::AddLevel: {
        // Opened first, so a store that cannot be opened stops the command before files are
        // copied.
        const std::unique_ptr<IRunStore> store = OpenStore(options);
        std::cout << AddLevelToBoard(*options.AddLevelFile, *options.DataDir, *store) << '\n';
        return 0;
      }
      case TBoardMode::Serve:
        return Serve(options);
    }
  } catch (const std::exception& error) {
    std::cerr << "stickpuff-board: " << error.what() << '\n';
    return 1;
  }
  return 1;
}

}  // namespace stickpuff::board
