/*
 * Turns the command line into one TBoardOptions, or throws EBoardUsage with a message for the
 * person who typed it. ParseBoardOptions walks the words once from left to right; numeric options
 * go through Number, which holds them to a range, while the others are kept as text. Fields start
 * at the defaults set in TBoardOptions, so an option left out keeps its default. The two path
 * functions at the end fix where the board's data lies under its folder.
 */
#include "board/board_options.h"

#include "board/request_parsing.h"

namespace stickpuff::board {

// The defaults are typed by hand, so a change in TBoardOptions must be made here too: 1048576 is
// its 1024 * 1024, 75000 its 20 * 60 * 1000 / 16, and 10 check seconds its 10000 milliseconds.
const char* const BoardHelpText =
    "usage: stickpuff-board --data DIR [--listen ADDRESS:PORT] [--database URL] [options]\n"
    "       stickpuff-board --data DIR [--database URL] --add-level FILE\n"
    "       stickpuff-board --help | --version\n"
    "A leaderboard for stickpuff runs that replays every run before it ranks it.\n"
    "  --listen ADDRESS:PORT  where to serve HTTP (default 127.0.0.1:8080; [::1]:PORT\n"
    "                 for IPv6; port 0 picks a free one, printed on standard error)\n"
    "  --data DIR     the board's folder: its SQLite file board.sqlite and the levels\n"
    "                 added with --add-level (created if missing)\n"
    "  --database URL keep levels, players and runs in PostgreSQL (postgresql://...)\n"
    "                 instead of the SQLite file; several boards may share one\n"
    "  --add-level FILE  rank runs on the Tiled map FILE too (copied under DIR), then exit\n"
    "  --web DIR      serve the files of DIR (the web build) at /\n"
    "  --allow-origin ORIGIN  let pages from ORIGIN (https://host[:port], or *) use the\n"
    "                 API; once per origin; without it browsers let only pages\n"
    "                 served here use it\n"
    "  --workers N    processes checking runs at once (default: one per processor)\n"
    "  --queue N      runs waiting for a check at most; more are answered 503 (default 32)\n"
    "  --max-body BYTES  largest run file taken (default 1048576)\n"
    "  --max-ticks N  longest run checked, in ticks (default 75000, twenty minutes)\n"
    "  --check-seconds S  processor time one check may take before its worker is stopped (10)\n"
    "  --rate N       requests a second one address may make to /api/, in bursts of\n"
    "                 4 N; 0 for no limit (default 10)\n"
    "  --connections N  connections at once, in all (default 256)\n"
    "  --per-address N  connections at once from one address (default 16)\n"
    "  --idle-seconds S  close a connection silent this long (default 10)\n"
    "  --body-seconds S  close a connection still sending its body after this long (30)\n"
    "  --db-connections N  connections to PostgreSQL (default 8)\n"
    "  --help         print this text\n"
    "  --version      print the version\n"
    "Logs one line per request on standard error. Exit status: 0 stopped by a signal\n"
    "or done, 1 could not start or failed, 2 a bad command line.\n";

namespace {

// Both bounds are allowed values. The high bound also protects the casts at the call sites:
// callers that narrow to int or unsigned pass a limit that fits, such as 65536 for --connections.
uint64_t Number(const std::string& option, const std::string& text, uint64_t low, uint64_t high) {
  const auto value = ParseBoundedNumber(text, low, high);
  if (!value) {
    throw EBoardUsage(option + " needs a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high) + ", not '" + text + "'");
  }
  return *value;
}

}  // namespace

TBoardOptions ParseBoardOptions(const std::vector<std::string>& args) {
  TBoardOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    // A reference to the word itself, so arg still names the option after value() has moved i on;
    // the error texts depend on that.
    const std::string& arg = args[i];
    // Steps i past the value so that the loop does not read it as an option; call it once per
    // option. An empty word counts as missing.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size() || args[i + 1].empty()) throw EBoardUsage(arg + " needs a value");
      return args[++i];
    };
    // Returns at once, so later words are not looked at and --data is not asked for.
    if (arg == "--help" || arg == "-h") {
      options.Mode = TBoardMode::Help;
      return options;
    } else if (arg == "--version") {
      options.Mode = TBoardMode::Version;
      return options;
    } else if (arg == "--verify-worker") {
      options.Mode = TBoardMode::VerifyWorker;
    } else if (arg == "--listen") {
      options.Listen = value();
    } else if (arg == "--data") {
      options.DataDir = value();
    } else if (arg == "--database") {
      options.Database = value();
      // These are the two prefixes libpq reads as a connection URI. The rest of the address is not
      // checked here.
      if (!options.Database->starts_with("postgresql://") &&
          !options.Database->starts_with("postgres://")) {
        throw EBoardUsage("--database takes a postgresql:// address");
      }
    } else if (arg == "--web") {
      options.WebDir = value();
    } else if (arg == "--allow-origin") {
      // Collects, where the other options overwrite: of two --web the last one counts, of two
      // --allow-origin both do.
      options.AllowOrigins.push_back(value());
    } else if (arg == "--add-level") {
      options.AddLevelFile = value();
      options.Mode = TBoardMode::AddLevel;
    } else if (arg == "--workers") {
      // 0 is refused, though the field uses it for one worker per processor; leaving the option
      // out gives that.
      options.Workers = static_cast<int>(Number(arg, value(), 1, 256));
    } else if (arg == "--queue") {
      options.Queue = Number(arg, value(), 0, 100000);
    } else if (arg == "--max-body") {
      options.MaxBody = Number(arg, value(), 1, 256 * 1024 * 1024);
    } else if (arg == "--max-ticks") {
      options.MaxTicks = Number(arg, value(), 1, UINT32_MAX);
    } else if (arg == "--check-seconds") {
      options.CheckDeadline = std::chrono::seconds(Number(arg, value(), 1, 3600));
    } else if (arg == "--rate") {
      options.Rate = static_cast<double>(Number(arg, value(), 0, 1000000));
    } else if (arg == "--connections") {
      options.Connections = static_cast<unsigned>(Number(arg, value(), 1, 65536));
    } else if (arg == "--per-address") {
      options.PerAddress = static_cast<unsigned>(Number(arg, value(), 1, 65536));
    } else if (arg == "--idle-seconds") {
      options.IdleSeconds = static_cast<unsigned>(Number(arg, value(), 1, 3600));
    } else if (arg == "--body-seconds") {
      options.BodySeconds = static_cast<unsigned>(Number(arg, value(), 1, 3600));
    } else if (arg == "--db-connections") {
      options.DatabaseConnections = static_cast<int>(Number(arg, value(), 1, 256));
    } else {
      throw EBoardUsage("unknown option '" + arg + "'");
    }
  }
  // Tested after the loop because --data may stand anywhere on the line. --add-level needs the
  // folder too, as its copy goes there.
  if (options.Mode != TBoardMode::VerifyWorker && !options.DataDir) {
    throw EBoardUsage("--data DIR is needed");
  }
  return options;
}

// Renaming this file would leave the data of existing boards behind under the old name.
std::string SqliteFileIn(const std::string& data_dir) {
  return data_dir + "/board.sqlite";
}

std::string AddedLevelsIn(const std::string& data_dir) {
  return data_dir + "/levels";
}

}  // namespace stickpuff::board
