#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/runner/FrameTimeHistogram.h"

using engine::FrameTimeHistogram;

namespace {

// What the report gave when it kept every sample: nearest rank in the sorted list.
int64_t exactPercentile(std::vector<int64_t> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

// Draws n samples from d into h; returns them for the exact figures.
template <class Dist>
std::vector<int64_t> addSamples(FrameTimeHistogram& h, Dist d, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<int64_t> all;
  for (int i = 0; i < n; ++i) {
    const auto v = static_cast<int64_t>(d(rng));
    all.push_back(v);
    h.add(v);
  }
  return all;
}

TEST(FrameTimeHistogram, EmptyReadsZero) {
  FrameTimeHistogram h;
  EXPECT_EQ(h.count(), 0u);
  EXPECT_EQ(h.percentile(0.5), 0);
  EXPECT_EQ(h.percentile(0.99), 0);
  EXPECT_EQ(h.max(), 0);
}

TEST(FrameTimeHistogram, ShortFramesAreExact) {
  FrameTimeHistogram h;
  const auto all = addSamples(h, std::uniform_int_distribution<int64_t>(0, 1023), 5000, 7);
  EXPECT_EQ(h.count(), all.size());
  for (double q : {0.0, 0.25, 0.5, 0.9, 0.99, 1.0}) EXPECT_EQ(h.percentile(q), exactPercentile(all, q)) << q;
  EXPECT_EQ(h.max(), *std::max_element(all.begin(), all.end()));
}

TEST(FrameTimeHistogram, LongFramesStayWithinOnePercentAndMaxIsExact) {
  // Spread over many powers of two, as a run with stalls would be.
  FrameTimeHistogram h;
  const auto all = addSamples(h, std::lognormal_distribution<double>(7.0, 2.0), 20000, 11);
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
