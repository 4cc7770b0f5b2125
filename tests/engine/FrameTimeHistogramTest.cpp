#include "engine/FrameTimeHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

using engine::FrameTimeHistogram;

namespace {

// What the report gave when it kept every sample: nearest rank in the sorted list.
int64_t exactPercentile(std::vector<int64_t> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

TEST(FrameTimeHistogram, EmptyReadsZero) {
  FrameTimeHistogram h;
  EXPECT_EQ(h.count(), 0u);
  EXPECT_EQ(h.percentile(0.5), 0);
  EXPECT_EQ(h.percentile(0.99), 0);
  EXPECT_EQ(h.max(), 0);
}

TEST(FrameTimeHistogram, ShortFramesAreExact) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int64_t> d(0, 1023);
  std::vector<int64_t> all;
  FrameTimeHistogram h;
  for (int i = 0; i < 5000; ++i) {
    const int64_t v = d(rng);
    all.push_back(v);
    h.add(v);
  }
  EXPECT_EQ(h.count(), all.size());
  for (double q : {0.0, 0.25, 0.5, 0.9, 0.99, 1.0}) EXPECT_EQ(h.percentile(q), exactPercentile(all, q)) << q;
  EXPECT_EQ(h.max(), *std::max_element(all.begin(), all.end()));
}

TEST(FrameTimeHistogram, LongFramesStayWithinOnePercentAndMaxIsExact) {
  // Spread over many powers of two, as a run with stalls would be.
  std::mt19937 rng(11);
  std::lognormal_distribution<double> d(7.0, 2.0);
  std::vector<int64_t> all;
  FrameTimeHistogram h;
  for (int i = 0; i < 20000; ++i) {
    const int64_t v = static_cast<int64_t>(d(rng));
    all.push_back(v);
    h.add(v);
  }
  for (double q : {0.1, 0.5, 0.9, 0.99, 0.999}) {
    const int64_t want = exactPercentile(all, q);
    const int64_t got = h.percentile(q);
    EXPECT_LE(std::llabs(got - want), std::max<int64_t>(1, want / 100)) << q << ": " << got << " vs " << want;
  }
  EXPECT_EQ(h.max(), *std::max_element(all.begin(), all.end()));
  EXPECT_EQ(h.percentile(1.0), h.max());
}

TEST(FrameTimeHistogram, OneHugeStallIsTheMaxWithoutMovingTheMiddle) {
  FrameTimeHistogram h;
  for (int i = 0; i < 999; ++i) h.add(300);
  h.add(int64_t{1} << 45);  // past the top bucket
  h.add(-5);                // a clock step backwards counts as zero
  EXPECT_EQ(h.count(), 1001u);
  EXPECT_EQ(h.percentile(0.5), 300);
  EXPECT_EQ(h.percentile(0.0), 0);
  EXPECT_EQ(h.max(), int64_t{1} << 45);
}

TEST(FrameTimeHistogram, ClearStartsAfresh) {
  FrameTimeHistogram h;
  h.add(5000);
  h.clear();
  EXPECT_EQ(h.count(), 0u);
  EXPECT_EQ(h.max(), 0);
  h.add(40);
  EXPECT_EQ(h.percentile(0.5), 40);
  EXPECT_EQ(h.max(), 40);
}

}  // namespace
