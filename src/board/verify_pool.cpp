/*
 * Hands runs to child processes and brings their answer lines back to the callers. Verify queues a
 * job and blocks on its future; a Serve thread takes the job, passes the file through its own
 * TWorker's pipes and fulfils the promise with the line or the exception. mutex_ guards the queue
 * and stopping_, while a TWorker belongs to one thread and needs no lock. The board's pipe ends
 * are non-blocking, so sending and reading wait in WaitFor, where the deadline is enforced. A
 * failed exchange kills the process, and the next check starts a new one.
 */
#include "board/verify_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "board/worker_protocol.h"

extern char** environ;

namespace stickpuff::board {

namespace {

std::string SystemError(const std::string& doing) {
  return doing + ": " + std::strerror(errno);
}

}  // namespace

// One worker process and the two pipes to it; started on first use and again
// after a failure.
class TVerifyPool::TWorker {
 public:
  explicit TWorker(const std::vector<std::string>& command) : command_(command) {}
  ~TWorker() { Stop(); }
  TWorker(const TWorker&) = delete;
  TWorker& operator=(const TWorker&) = delete;

  // Starts the process now rather than with the first run; a failure is
  // left for that run to report.
  void Prepare() {
    try {
      if (pid_ <= 0) Start();
    } catch (const EWorkerFailed&) {
    }
  }

  // The deadline is the worker's processor time on the run: a worker that
  // waits for a processor on a busy machine is not stopped for it, up to
  // WallTimesDeadline times the deadline in all.
  std::string Check(const std::string& file, std::chrono::milliseconds deadline) {
    if (pid_ <= 0) Start();
    const auto now = std::chrono::steady_clock::now();
    deadline_ = deadline;
    until_ = now + deadline;
    last_until_ = now + deadline * WallTimesDeadline;
    // The counter in /proc covers the process's whole life, earlier runs included, so this run is
    // charged only for the difference.
    cpu_at_start_ = ProcessorTime();
    try {
      WriteAll(RunFrameHeader(file.size()) + file);
      return ReadLine();
    } catch (const EWorkerFailed&) {
      // A worker that overran may still answer later; killing it and dropping the buffer keeps
      // that line from being taken as the answer to the next run.
      Stop();
      throw;
    }
  }

  // Leaves the object as newly built, so that Start can follow and a second Stop does nothing.
  // waitpid reaps the killed child, which would otherwise stay a zombie.
  void Stop() {
    if (to_ >= 0) close(to_);
    if (from_ >= 0) close(from_);
    to_ = from_ = -1;
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    pid_ = -1;
    buffer_.clear();
  }

  void Start() {
    int in[2];
    int out[2];
    // Other Serve threads may spawn workers at the same moment. Without O_CLOEXEC their children
    // would inherit these ends and could keep a dead worker's pipe from reading as ended.
    if (pipe2(in, O_CLOEXEC) != 0) throw EWorkerFailed(SystemError("a pipe to a worker"));
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      throw EWorkerFailed(SystemError("a pipe from a worker"));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The board blocks the signals that stop it and ignores SIGPIPE; a
    // worker starts with neither, so that it stops and fails as a program does.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (const std::string& arg : command_) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int error = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The board must drop the child's ends: holding out[1] open would keep read from returning 0
    // when the worker dies.
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    if (error != 0) {
      // pid_ is unspecified after a failed spawn, so it is reset before Stop, which could
      // otherwise kill whatever process that number names.
      pid_ = -1;
      Stop();
      throw EWorkerFailed("cannot start a verification worker: " +
                          std::string(std::strerror(error)));
    }
    fcntl(to_, F_SETFL, fcntl(to_, F_GETFL) | O_NONBLOCK);
    fcntl(from_, F_SETFL, fcntl(from_, F_GETFL) | O_NONBLOCK);
  }

 private:
  static constexpr int WallTimesDeadline = 6;

  // The worker's processor time so far, from /proc; 0 when it cannot be read.
  std::chrono::milliseconds ProcessorTime() const {
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
    if (stat == nullptr) return std::chrono::milliseconds(0);
    char text[1024] = {};
    const size_t got = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    // The program's name stands in parentheses and may itself hold spaces or ')', so the fields
    // are counted from the last ')'.
    const char* fields = std::strrchr(text, ')');
    unsigned long user = 0;
    unsigned long system = 0;
    if (got == 0 || fields == nullptr ||
        std::sscanf(fields + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                    &system) != 2) {
      return std::chrono::milliseconds(0);
    }
    return std::chrono::milliseconds((user + system) * 1000 / sysconf(_SC_CLK_TCK));
  }

  // Milliseconds to wait on; 0 once the run has had its deadline of processor time.
  int MillisecondsLeft() {
    auto now = std::chrono::steady_clock::now();
    // Processor time is read again only when a call finds until_ passed. With a deadline of 10 s
    // and 4 s used after 10 s, until_ moves to 16 s; it never moves past last_until_, here 60 s.
    // The minimum step of 100 ms keeps a nearly spent run from causing a burst of very short
    // polls.
    if (now >= until_ && now < last_until_) {
      const auto used = ProcessorTime() - cpu_at_start_;
      if (used < deadline_) {
        until_ =
            std::min(last_until_, now + std::max(deadline_ - used, std::chrono::milliseconds(100)));
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until_ - now);
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
  }

  void WaitFor(int fd, short events) {
    // A timeout or a signal only loops back to measure the time left again. A hangup or error also
    // makes poll return above 0, and the caller's next read or write then reports it.
    pollfd wait{fd, events, 0};
    for (;;) {
      const int left = MillisecondsLeft();
      if (left == 0) throw EWorkerFailed("the check took longer than its deadline");
      const int ready = poll(&wait, 1, left);
      if (ready > 0) return;
      if (ready < 0 && errno != EINTR) throw EWorkerFailed(SystemError("waiting for a worker"));
    }
  }

  void WriteAll(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t wrote = write(to_, bytes.data() + sent, bytes.size() - sent);
      if (wrote > 0) {
        sent += static_cast<size_t>(wrote);
      } else if (wrote < 0 && (errno == EAGAIN || errno == EINTR)) {
        WaitFor(to_, POLLOUT);
      } else {
        throw EWorkerFailed(SystemError("a worker stopped reading"));
      }
    }
  }

  std::string ReadLine() {
    for (;;) {
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      if (buffer_.size() > MaxAnswerLine) throw EWorkerFailed("a worker's answer is too long");
      char chunk[4096];
      const ssize_t got = read(from_, chunk, sizeof chunk);
      if (got > 0) {
        buffer_.append(chunk, static_cast<size_t>(got));
      } else if (got == 0) {
        throw EWorkerFailed("a verification worker ended");
      } else if (errno == EAGAIN || errno == EINTR) {
        WaitFor(from_, POLLIN);
      } else {
        throw EWorkerFailed(SystemError("reading a worker's answer"));
      }
    }
  }

  // Refers to the pool's options_, which must outlive the worker; the pool's destructor joins the
  // threads before its members go.
  const std::vector<std::string>& command_;
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
  std::chrono::milliseconds deadline_{0};
  std::chrono::milliseconds cpu_at_start_{0};
  std::chrono::steady_clock::time_point until_;
  std::chrono::steady_clock::time_point last_until_;
};

TVerifyPool::TVerifyPool(TVerifyPoolOptions options) : options_(std::move(options)) {
  // A worker that dies while the board writes to it must not take the board
  // with it: the write fails with EPIPE instead.
  signal(SIGPIPE, SIG_IGN);
  for (int i = 0; i < options_.Workers; ++i) threads_.emplace_back([this, i] { Serve(i); });
}

TVerifyPool::~TVerifyPool() {
  {
    // Set under the mutex so that no thread can miss the wake-up between testing the flag and
    // going to sleep. A check in progress is finished before its thread joins; after the joins no
    // worker touches the queue, so it is read without the lock.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  job_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  for (const auto& job : queue_) {
    job->Answer.set_exception(std::make_exception_ptr(EWorkerFailed("the board is stopping")));
  }
}

std::string TVerifyPool::Verify(std::string file) {
  auto job = std::make_shared<TJob>();
  job->File = std::move(file);
  std::future<std::string> answer = job->Answer.get_future();
  {
    std::lock_guard lock(mutex_);
    // Runs being checked have already left the queue: with 2 workers and a limit of 16, up to 18
    // runs can be in hand.
    if (queue_.size() >= options_.QueueLimit) {
      throw EQueueFull("the verification queue is full");
    }
    queue_.push_back(job);
  }
  job_ready_.notify_one();
  return answer.get();
}

size_t TVerifyPool::Waiting() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void TVerifyPool::Serve(int /*index*/) {
  TWorker worker(options_.WorkerCommand);
  worker.Prepare();
  for (;;) {
    std::shared_ptr<TJob> job;
    {
      std::unique_lock lock(mutex_);
      job_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      job->Answer.set_value(worker.Check(job->File, options_.Deadline));
    } catch (...) {
      // The exception surfaces in Verify through the future, and this thread goes on to the next
      // job.
      job->Answer.set_exception(std::current_exception());
    }
  }
}

}  // namespace stickpuff::board
