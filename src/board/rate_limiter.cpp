/*
 * Refills token buckets lazily: no timer runs, and each Take credits an address for the time since
 * its last call, then tries to spend one token.
 */
#include "board/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace stickpuff::board {

int TRateLimiter::Take(const std::string& address, TClock::time_point now) {
  if (per_second_ <= 0) return 0;
  std::lock_guard lock(mutex_);
  if (now - last_sweep_ > std::chrono::seconds(60)) Forget(now);
  auto [at, added] = buckets_.try_emplace(address, TBucket{burst_, now});
  TBucket& bucket = at->second;
  if (!added) {
    const double seconds = std::chrono::duration<double>(now - bucket.Seen).count();
    bucket.Tokens = std::min(burst_, bucket.Tokens + seconds * per_second_);
    bucket.Seen = now;
  }
  if (bucket.Tokens >= 1) {
    bucket.Tokens -= 1;
    return 0;
  }
  // With 0.25 tokens left at 0.5 a second, 0.75 / 0.5 = 1.5 rounds up to 2.
  return std::max(1, static_cast<int>(std::ceil((1 - bucket.Tokens) / per_second_)));
}

void TRateLimiter::Forget(TClock::time_point now) {
  last_sweep_ = now;
  // Take returns early for a rate of 0, so this never divides by it.
  const double refill_seconds = burst_ / per_second_;
  std::erase_if(buckets_, [&](const auto& entry) {
    return std::chrono::duration<double>(now - entry.second.Seen).count() > refill_seconds;
  });
}

}  // namespace stickpuff::board
