#pragma once
// Token buckets by key (an address, a token): `perMinute` requests a
// minute, in bursts of up to a tenth of that. Thread-safe; forgets keys
// that have been full for a while so the table stays small.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimit {
 public:
  explicit RateLimit(double perMinute) : rate_(perMinute / 60.0), burst_(std::max(1.0, perMinute / 10.0)) {}
  bool allow(const std::string& key) {
    if (rate_ <= 0) return true;
    const double now = seconds();
    std::lock_guard lock(m_);
    if (buckets_.size() > 100000) sweep(now);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) b.tokens = std::min(burst_, b.tokens + (now - b.last) * rate_);
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
  }

 private:
  struct Bucket {
    double tokens, last;
  };
  static double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  void sweep(double now) {
    for (auto it = buckets_.begin(); it != buckets_.end();)
      it = (now - it->second.last) * rate_ >= burst_ ? buckets_.erase(it) : std::next(it);
  }
  double rate_, burst_;
  std::mutex m_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
