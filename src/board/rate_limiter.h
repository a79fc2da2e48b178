#pragma once
// How often one address may ask: a bucket of tokens per address, refilled
// at a steady rate up to a burst. An address that has spent its bucket is
// told how long to wait (429 with Retry-After) and costs the board nothing
// more. Addresses idle long enough to have a full bucket again are
// forgotten, so the table stays as small as the set of busy addresses.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace stickpuff::board {

class TRateLimiter {
 public:
  using TClock = std::chrono::steady_clock;

  // `per_second` tokens a second, at most `burst` saved up; per_second 0 lets
  // everything through.
  TRateLimiter(double per_second, double burst) : per_second_(per_second), burst_(burst) {}

  // Takes a token for `address` at `now`. Returns 0 when it may go ahead, else
  // the whole seconds until a token will be there (at least 1).
  int Take(const std::string& address, TClock::time_point now = TClock::now());

 private:
  struct TBucket {
    double Tokens;
    TClock::time_point Seen;
  };
  void Forget(TClock::time_point now);

  double per_second_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, TBucket> buckets_;
  TClock::time_point last_sweep_{};
};

}  // namespace stickpuff::board
