#pragma once
// Runs are checked in worker processes, not in the board's own: the game's
// state is one per process, so each worker replays one run at a time, and a
// run that crashes or hangs its worker costs that worker, never the board.
// The pool keeps a fixed number of workers and a bounded queue in front of
// them; a run that finds the queue full is turned away at once (503 with
// Retry-After) rather than waiting without end.
//
// A worker is a program that reads runs from its standard input, each as
// "<length>\n<bytes>", and answers each with one line on its standard output
// (worker_protocol.h); it is started again after it dies or overruns.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace stickpuff::board {

class EQueueFull : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A worker died, could not be started or took longer than the deadline.
class EWorkerFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TVerifyPoolOptions {
  std::vector<std::string> WorkerCommand;  // the program and its arguments
  int Workers = 2;
  size_t QueueLimit = 16;  // runs waiting for a worker, beyond those being checked
  // A worker's processor time on one run before it is stopped; one waiting
  // for a processor on a busy machine gets six times as long in wall time.
  std::chrono::milliseconds Deadline{10000};
};

class TVerifyPool {
 public:
  explicit TVerifyPool(TVerifyPoolOptions options);
  // Stops the workers; runs still waiting fail with EWorkerFailed.
  ~TVerifyPool();
  TVerifyPool(const TVerifyPool&) = delete;
  TVerifyPool& operator=(const TVerifyPool&) = delete;

  // Checks `file` and returns the worker's answer line (without its newline).
  // Blocks the calling thread until a worker has answered. Throws EQueueFull
  // when QueueLimit runs already wait, EWorkerFailed when the worker failed.
  std::string Verify(std::string file);

  size_t Waiting() const;
  int Workers() const { return options_.Workers; }
  size_t QueueLimit() const { return options_.QueueLimit; }

 private:
  struct TJob {
    std::string File;
    std::promise<std::string> Answer;
  };
  class TWorker;
  void Serve(int index);

  TVerifyPoolOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable job_ready_;
  std::deque<std::shared_ptr<TJob>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace stickpuff::board
