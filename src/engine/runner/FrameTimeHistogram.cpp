/*
 * Counts frame times in a fixed table of buckets and reads percentiles back from it. bucketOf
 * picks the bucket for each added time, while bucketLow and bucketWidth turn a bucket number back
 * into the range it covers, so the three must change together. The largest time is kept beside the
 * table and caps what percentile returns.
 */
#include "engine/runner/FrameTimeHistogram.h"

#include <algorithm>
#include <bit>

namespace engine {

int FrameTimeHistogram::bucketOf(int64_t micros) {
  const uint64_t v = static_cast<uint64_t>(std::max<int64_t>(micros, 0));
  if (v < (1u << kExactBits)) return static_cast<int>(v);
  const int top = std::bit_width(v) - 1;  // v is in [2^top, 2^(top+1))
  if (top >= kTopBit) return kBuckets - 1;
  const int sub = static_cast<int>((v >> (top - kSubBits)) & ((1u << kSubBits) - 1));
  // For 3000, top is 11 and sub is (3000 >> 4) & 127 = 59, giving bucket 1024 + 128 + 59 = 1211.
  // bucketLow(1211) is 2048 + 59 * 16 = 2992 and the width is 16.
  return (1 << kExactBits) + (top - kExactBits) * (1 << kSubBits) + sub;
}

int64_t FrameTimeHistogram::bucketLow(int bucket) {
  if (bucket < (1 << kExactBits)) return bucket;
  const int rel = bucket - (1 << kExactBits);
  const int top = kExactBits + rel / (1 << kSubBits);
  const int sub = rel % (1 << kSubBits);
  return (int64_t{1} << top) + (static_cast<int64_t>(sub) << (top - kSubBits));
}

int64_t FrameTimeHistogram::bucketWidth(int bucket) {
  if (bucket < (1 << kExactBits)) return 1;
  const int top = kExactBits + (bucket - (1 << kExactBits)) / (1 << kSubBits);
  return int64_t{1} << (top - kSubBits);
}

void FrameTimeHistogram::add(int64_t micros) {
  micros = std::max<int64_t>(micros, 0);
  ++counts_[static_cast<size_t>(bucketOf(micros))];
  ++count_;
  max_ = std::max(max_, micros);
}

void FrameTimeHistogram::clear() {
  counts_.fill(0);
  count_ = 0;
  max_ = 0;
}

int64_t FrameTimeHistogram::percentile(double q) const {
  if (count_ == 0) return 0;
  q = std::clamp(q, 0.0, 1.0);
  // Rounds to the nearest index from 0: four samples at q = 0.5 give rank 2.
  const uint64_t rank = std::min(count_ - 1, static_cast<uint64_t>(q * static_cast<double>(count_ - 1) + 0.5));
  if (rank == count_ - 1) return max_;
  uint64_t seen = 0;
  for (int b = 0; b < kBuckets; ++b) {
    seen += counts_[static_cast<size_t>(b)];
    if (seen > rank) {
      // The middle of a wide bucket, never past the largest sample seen.
      const int64_t w = bucketWidth(b);
      return std::min(max_, bucketLow(b) + (w - 1) / 2);
    }
  }
  return max_;
}

}  // namespace engine
