/*
 * Checks how the time between screen refreshes becomes whole game frames. Time not yet spent is
 * carried from call to call in a variable the caller owns, so a run of refreshes must keep passing
 * the same one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace {

// Game frames run per screen refresh for a sequence of refresh intervals.
std::vector<int> framesFor(const std::vector<double>& intervalsMs, int fps) {
  double owed = 0;
  std::vector<int> out;
  for (double ms : intervalsMs) out.push_back(engine::framesDue(owed, ms, fps));
  return out;
}

int total(const std::vector<int>& v) {
  int n = 0;
  for (int x : v) n += x;
  return n;
}

TEST(BrowserLoop, WholeFramesAtTheGamesRateWhateverTheScreen) {
  struct Case {
    std::string name;
    std::vector<double> intervals;
    int fps;
    std::vector<int> want;
  };
  // At 30 fps a frame lasts 33.3 ms, so one 16.67 ms refresh gives 0 and the second gives 1. The
  // jitter row expects a frame from 15.9 ms, so the count is no plain rounding down. After -20 ms
  // the next refresh still yields 1, so no debt is carried.
  const std::vector<Case> cases = {
      {"60 Hz screen, 60 fps game", {16.67, 16.67, 16.67, 16.67}, 60, {1, 1, 1, 1}},
      {"refresh jitter keeps one frame a refresh", {15.9, 17.4, 16.2, 17.1, 16.0}, 60, {1, 1, 1, 1, 1}},
      {"120 Hz screen: a frame every other refresh", {8.33, 8.33, 8.33, 8.33, 8.33, 8.33}, 60, {0, 1, 0, 1, 0, 1}},
      {"30 fps game on a 60 Hz screen", {16.67, 16.67, 16.67, 16.67}, 30, {0, 1, 0, 1}},
      {"a slow device catches up by whole frames", {33.3, 33.3, 50.0}, 60, {2, 2, 3}},
      {"a clock running backwards owes nothing", {-20.0, 16.67}, 60, {0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(framesFor(c.intervals, c.fps), c.want) << c.name;
}

TEST(BrowserLoop, AStallRunsAFewFramesAndForgetsTheRest) {
  double owed = 0;
  // 2000 ms is worth 120 frames at 60 fps; the cap cuts that, and the remainder is dropped instead
  // of owed.
  EXPECT_EQ(engine::framesDue(owed, 2000, 60), engine::kMaxFramesPerRefresh);
  EXPECT_EQ(owed, 0);
  // Back to normal at once, not a burst of catching up.
  EXPECT_EQ(engine::framesDue(owed, 16.67, 60), 1);
}

TEST(BrowserLoop, OneSecondOfRefreshesIsOneSecondOfGame) {
  for (double hz : {50.0, 60.0, 75.0, 90.0, 120.0, 144.0}) {
    // Holds ten seconds of refreshes: at 50 Hz, 500 intervals of 20 ms, hence 600 game frames,
    // give or take one for time still owed.
    std::vector<double> second(static_cast<size_t>(hz * 10), 1000.0 / hz);
    EXPECT_NEAR(total(framesFor(second, 60)), 600, 1) << hz << " Hz";
  }
}

}  // namespace
