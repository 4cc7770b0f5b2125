#pragma once
// Frame times for the run report in a fixed amount of memory, however long
// the run. Times under 1024 us are counted exactly; longer ones fall into
// buckets a 128th of their power of two wide, so a percentile read back is
// within 1% of the true sample. The largest time is kept exactly.
#include <array>
#include <cstdint>

namespace engine {

class FrameTimeHistogram {
 public:
  void add(int64_t micros);
  void clear();

  uint64_t count() const { return count_; }
  int64_t max() const { return max_; }
  // The nearest-rank sample at q (0..1), as a sorted list of every sample
  // would give it; 0 with no samples.
  int64_t percentile(double q) const;

 private:
  static constexpr int kExactBits = 10;  // 0..1023 one bucket each
  static constexpr int kSubBits = 7;     // 128 buckets per power of two above
  static constexpr int kTopBit = 40;     // beyond 2^40 us (12 days) all land in the last bucket
  static constexpr int kBuckets = (1 << kExactBits) + (kTopBit - kExactBits) * (1 << kSubBits);

  static int bucketOf(int64_t micros);
  static int64_t bucketLow(int bucket);
  static int64_t bucketWidth(int bucket);

  std::array<uint64_t, kBuckets> counts_{};
  uint64_t count_ = 0;
  int64_t max_ = 0;
};

}  // namespace engine
