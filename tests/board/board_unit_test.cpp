// The board's own parts without HTTP: reading requests, the rate limit, the
// worker pool (with stand-in workers written in Python), the SQLite store and
// the worker's framing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <latch>
#include <string>
#include <vector>

#include "board/player_secret.h"
#include "board/rate_limiter.h"
#include "board/request_parsing.h"
#include "board/sqlite_store.h"
#include "board/verify_pool.h"
#include "board/worker_protocol.h"

namespace stickpuff::board {
namespace {

// Sixty-four lower-case hex digits, the shape of a SHA-256 in hex. It is the level's id both in
// the request paths and in the store.
const std::string Digest(64, 'a');

TEST(BoardRequests, PathsNameTheirEndpoint) {
  struct TCase {
    std::string Path;
    TEndpoint Endpoint;
  };
  // The near misses fix the borders of each pattern. A level id needs 64 lower-case hex digits, so
  // capitals or 63 digits fall to OtherApi. 9223372036854775808 is 2^63, one more than a signed
  // 64-bit run id can hold. "/apiary.html" begins with "/api" but not as a whole segment, so it
  // stays a web file.
  const std::vector<TCase> cases{
      {"/healthz", TEndpoint::Health},
      {"/api/levels", TEndpoint::Levels},
      {"/api/levels/" + Digest + "/board", TEndpoint::LevelBoard},
      {"/api/levels/" + std::string(64, 'A') + "/board", TEndpoint::OtherApi},
      {"/api/levels/" + Digest + "/board/", TEndpoint::OtherApi},
      {"/api/levels/" + Digest.substr(1) + "/board", TEndpoint::OtherApi},
      {"/api/runs", TEndpoint::SubmitRun},
      {"/api/runs/", TEndpoint::OtherApi},
      {"/api/runs/12.rec", TEndpoint::RunFile},
      {"/api/runs/0.rec", TEndpoint::OtherApi},
      {"/api/runs/+1.rec", TEndpoint::OtherApi},
      {"/api/runs/9223372036854775808.rec", TEndpoint::OtherApi},
      {"/api/runs/.rec", TEndpoint::OtherApi},
      {"/api", TEndpoint::OtherApi},
      {"/apiary.html", TEndpoint::WebFile},
      {"/", TEndpoint::WebFile},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(RouteOf(c.Path).Endpoint, c.Endpoint) << c.Path;
  }
  EXPECT_EQ(RouteOf("/api/runs/12.rec").RunId, 12);
  EXPECT_EQ(RouteOf("/api/levels/" + Digest + "/board").Level, Digest);
}

TEST(BoardRequests, NamesSecretsAndWebPaths) {
  EXPECT_EQ(PlayerNameProblem("Amy_2.b-c"), "");
  EXPECT_EQ(PlayerNameProblem(std::string(32, 'x')), "");
  // The length 3 keeps the zero byte inside the fourth string; without it the string would stop at
  // "a" and the zero byte would go untested.
  for (const std::string& bad :
       {std::string(), std::string(33, 'x'), std::string("a b"), std::string("a\0b", 3),
        std::string("\xc3\xa9"), std::string("a/b")}) {
    EXPECT_NE(PlayerNameProblem(bad), "") << bad;
  }
  EXPECT_EQ(BearerToken("Bearer abc"), "abc");
  EXPECT_EQ(BearerToken("bearer   abc  "), "abc");
  for (const char* bad :
       {"Bearer", "Bearer ", "Bearerabc", "Basic abc", "Bearer a b", "Bearer a\tb"}) {
    EXPECT_EQ(BearerToken(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(WebFilePath("/"), "index.html");
  EXPECT_EQ(WebFilePath("/a/b.js"), "a/b.js");
  EXPECT_EQ(WebFilePath("/a/"), "a/index.html");
  for (const char* bad :
       {"", "a", "/..", "/a/../b", "/.hidden", "//a", "/a//b", "/a\\b", "/a:b", "/a/./b"}) {
    EXPECT_EQ(WebFilePath(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(ParseBoundedNumber("10", 1, 100), 10u);
  // 0 and 101 lie one step outside the range. The long number doesn't fit in 64 bits and must be
  // refused, not wrapped into range.
  for (const char* bad : {"", "0", "101", "-1", "1e2", " 1", "99999999999999999999999"}) {
    EXPECT_EQ(ParseBoundedNumber(bad, 1, 100), std::nullopt) << bad;
  }
}

TEST(BoardRateLimit, ABurstThenTheSteadyRatePerAddress) {
  // Two tokens a second, at most four saved up. The times are handed in, so no sleeping is needed:
  // 500 ms brings back exactly one token, which the first Take at that time spends and the second
  // finds gone.
  TRateLimiter limiter(2, 4);
  const auto start = TRateLimiter::TClock::now();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(limiter.Take("a", start), 0) << i;
  EXPECT_EQ(limiter.Take("a", start), 1);
  EXPECT_EQ(limiter.Take("b", start), 0);  // another address has its own bucket
  EXPECT_EQ(limiter.Take("a", start + std::chrono::milliseconds(500)), 0);
  EXPECT_EQ(limiter.Take("a", start + std::chrono::milliseconds(500)), 1);
  // A rate of zero switches the limit off instead of refusing everybody.
  TRateLimiter unlimited(0, 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(unlimited.Take("a", start), 0);
}

// A stand-in worker: answers each framed run with its length, after `sleep`
// seconds; "die" as a run makes it exit.
std::vector<std::string> Worker(double sleep) {
  // An empty readline means that the input was closed, which ends the script. The flush is needed
  // because Python buffers output that doesn't go to a terminal, and the answer would stay in the
  // worker while the pool waits for it.
  return {"/usr/bin/python3", "-c",
          "import sys, time\n"
          "i, o = sys.stdin.buffer, sys.stdout\n"
          "while True:\n"
          "    n = i.readline()\n"
          "    if not n: break\n"
          "    run = i.read(int(n))\n"
          "    if run == b'die': sys.exit(3)\n"
          "    time.sleep(" +
              std::to_string(sleep) +
              ")\n"
              "    o.write('{\"length\": %d}\\n' % len(run)); o.flush()\n"};
}

TEST(BoardVerifyPool, WorkersAnswerAndAreStartedAgainAfterDyingOrOverrunning) {
  TVerifyPool pool({Worker(0), 2, 8, std::chrono::milliseconds(5000)});
  EXPECT_EQ(pool.Verify("12345"), "{\"length\": 5}");
  EXPECT_EQ(pool.Verify(std::string(200000, 'x')), "{\"length\": 200000}");
  EXPECT_THROW(pool.Verify("die"), EWorkerFailed);
  EXPECT_EQ(pool.Verify("ab"), "{\"length\": 2}");

  // A worker that answers nothing (asleep, using no processor) is stopped at
  // six times the deadline: 1.8 s here, before its 30 s sleep is over.
  TVerifyPool slow({Worker(30), 1, 8, std::chrono::milliseconds(300)});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_THROW(slow.Verify("x"), EWorkerFailed);
  // Ten seconds leaves a loaded machine plenty of slack over 1.8 s, yet is well short of the 30 s
  // sleep.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST(BoardVerifyPool, AFullQueueTurnsRunsAwayAtOnce) {
  // One worker busy for 2 s a run and room for one more: of six runs sent at
  // once (a latch lets them go together), no more than two come through and
  // the rest are turned away without waiting.
  TVerifyPool pool({Worker(2), 1, 1, std::chrono::milliseconds(10000)});
  std::latch together(6);
  std::vector<std::future<std::string>> runs;
  for (int i = 0; i < 6; ++i) {
    // launch::async is required: a deferred task would run only inside get(), and the first would
    // wait at the latch for five others that never start. The captured references hold because the
    // futures, declared after pool and latch, wait for their tasks when destroyed.
    runs.push_back(std::async(std::launch::async, [&pool, &together] {
      together.arrive_and_wait();
      return pool.Verify("run");
    }));
  }
  int answered = 0;
  int turned_away = 0;
  for (auto& run : runs) {
    try {
      EXPECT_EQ(run.get(), "{\"length\": 3}");
      ++answered;
    } catch (const EQueueFull&) {
      ++turned_away;
    }
  }
  // At most one checked and one waiting (just one, when the second came before
  // the worker took the first off the queue); every other turned away.
  EXPECT_GE(answered, 1);
  EXPECT_LE(answered, 2);
  EXPECT_EQ(answered + turned_away, 6);
}

TEST(BoardWorkerFraming, RunsAreReadWholeOrRefused) {
  // Puts the input in a temporary file and collects runs until ReadFramedRun returns false. A
  // refusal becomes the last entry, after any runs already read, so one comparison covers both.
  const auto read = [](const std::string& input, size_t limit) {
    std::FILE* file = tmpfile();
    std::fwrite(input.data(), 1, input.size(), file);
    std::rewind(file);
    std::vector<std::string> runs;
    std::string run;
    try {
      while (ReadFramedRun(file, limit, run)) runs.push_back(run);
    } catch (const std::runtime_error&) {
      runs.push_back("<refused>");
    }
    std::fclose(file);
    return runs;
  };
  EXPECT_EQ(read(RunFrameHeader(3) + "abc" + RunFrameHeader(0), 10),
            (std::vector<std::string>{"abc", ""}));
  EXPECT_EQ(read("", 10), std::vector<std::string>{});
  // Eleven bytes are announced against a limit of 10. The cases after it are a run cut short after
  // 2 of its 3 bytes, a header that isn't a number and a length too large for 64 bits.
  EXPECT_EQ(read("11\nabcdefghijk", 10), std::vector<std::string>{"<refused>"});
  EXPECT_EQ(read("3\nab", 10), std::vector<std::string>{"<refused>"});
  EXPECT_EQ(read("x\n", 10), std::vector<std::string>{"<refused>"});
  EXPECT_EQ(read("99999999999999999999\n", 10), std::vector<std::string>{"<refused>"});
}

class BoardSqliteStore : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen letters over the X's, so the name must be a writable array and not
    // a pointer to a literal.
    char name[] = "/tmp/board-store-XXXXXX";
    folder_ = mkdtemp(name);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path File() const { return folder_ / "board.sqlite"; }

  // The string given as file is both the contents and the source of the hash, so equal strings
  // mean the same run. A player's own secret is the name plus "-secret", which a later run must
  // present.
  static TNewRun Run(const std::string& file, const std::string& player, uint64_t ticks,
                     const std::optional<std::string>& secret = std::nullopt) {
    TNewRun run;
    run.File = file;
    run.FileSha256 = Sha256Hex(file);
    run.Level = Digest;
    run.Player = player;
    run.Ticks = ticks;
    if (secret) run.PresentedSecretHash = SecretHash(*secret);
    run.NewSecretHash = SecretHash(player + "-secret");
    return run;
  }

  std::filesystem::path folder_;
};

TEST_F(BoardSqliteStore, ClaimsRanksAndKeepsEachFileOnce) {
  {
    // The inner block closes this store before the file is opened again, so the checks after it
    // read what reached the disk.
    TSqliteStore store(File());
    store.AddLevel(Digest, "hills");
    const TAddResult first = store.AddRun(Run("a", "amy", 500));
    EXPECT_EQ(first.Outcome, TAddOutcome::AddedClaimed);
    EXPECT_EQ(first.Run.Rank, 1u);
    EXPECT_EQ(store.AddRun(Run("b", "amy", 400)).Outcome, TAddOutcome::NoSecret);
    EXPECT_EQ(store.AddRun(Run("b", "amy", 400, "wrong")).Outcome, TAddOutcome::WrongSecret);
    // The same file was refused twice just above. That it is Added now, and not AlreadyThere,
    // shows that a refused run leaves nothing behind.
    const TAddResult faster = store.AddRun(Run("b", "amy", 400, "amy-secret"));
    EXPECT_EQ(faster.Outcome, TAddOutcome::Added);
    EXPECT_EQ(faster.Run.Rank, 1u);
    // As fast as amy's best but later: after it.
    const TAddResult tie = store.AddRun(Run("c", "bo", 400));
    EXPECT_EQ(tie.Run.Rank, 2u);
    // The file decides: with the contents of amy's first run, the new name and the 1 tick are
    // ignored and the stored run comes back. It is third now, behind both runs of 400.
    const TAddResult again = store.AddRun(Run("a", "someone", 1));
    EXPECT_EQ(again.Outcome, TAddOutcome::AlreadyThere);
    EXPECT_EQ(again.Run.Id, first.Run.Id);
    EXPECT_EQ(again.Run.Player, "amy");
    EXPECT_EQ(again.Run.Rank, 3u);
  }
  TSqliteStore reopened(File());
  const auto board = reopened.Board(Digest, 10);
  ASSERT_EQ(board.size(), 3u);
  EXPECT_EQ(board[0].Player, "amy");
  EXPECT_EQ(board[0].Ticks, 400u);
  EXPECT_EQ(board[1].Player, "bo");
  EXPECT_EQ(board[2].Ticks, 500u);
  EXPECT_EQ(reopened.Board(Digest, 1).size(), 1u);
  EXPECT_EQ(reopened.RunFile(board[1].Id), "c");
  EXPECT_EQ(reopened.RunFile(99), std::nullopt);
  const auto levels = reopened.Levels();
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].Runs, 3u);
  EXPECT_EQ(levels[0].Record->Id, board[0].Id);
  EXPECT_NE(reopened.SecretHashOf("amy"), "amy-secret");
  EXPECT_TRUE(SameSecretHash(*reopened.SecretHashOf("amy"), SecretHash("amy-secret")));
}

}  // namespace
}  // namespace stickpuff::board
