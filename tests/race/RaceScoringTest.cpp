#include <gtest/gtest.h>

#include "race/RaceScoring.h"

namespace {

// Rides metre by metre up to `to`, one metre a frame, at a fixed excitement.
long long rideTo(RaceScore& s, int to, double excite) {
  for (int d = s.lastDistance() + 1; d <= to; ++d) s.advance(d, excite);
  return s.score();
}

TEST(RaceScoring, ScoreAfterKeyMetresAtLowExcitement) {
  struct Case {
    int metre;
    long long score;
  };
  const Case cases[] = {{1, 100},      {499, 49900},   {500, 49980},  {999, 89900},
                        {1000, 89950}, {2499, 132400}, {2500, 132403}};
  for (const auto& c : cases) {
    RaceScore s;
    EXPECT_EQ(rideTo(s, c.metre, 10), c.score) << "metre " << c.metre;
  }
}

TEST(RaceScoring, MetreValuesAtTableEdgesAndHighExcitement) {
  struct Case {
    int metre;
    double excite;
    int points;
  };
  const Case cases[] = {
      {499, 0, 100},   {500, 0, 80},   {999, 69.9, 80}, {1000, 0, 50}, {1500, 0, 25},
      {2000, 0, 10},   {2500, 0, 3},   {9000, 0, 3},    {1, 70, 150},  {500, 70, 120},
      {1000, 100, 75}, {1500, 70, 37}, {2000, 70, 15},  {2500, 70, 4}, {2600, 85, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RaceScoring::stepPoints(c.metre, c.excite), c.points) << c.metre << " at " << c.excite;
}

TEST(RaceScoring, EveryMetreIsScoredOnceWhateverTheFrameCovers) {
  RaceScore s;
  s.advance(1, 0);
  EXPECT_EQ(s.score(), 100);
  // Two metres in one frame (a fast rider at 30 fps): both pay.
  EXPECT_TRUE(s.advance(3, 0).scored);
  EXPECT_EQ(s.score(), 300);
  // A cannon shot across the 500-metre line pays each metre at its own value.
  s.advance(502, 0);
  EXPECT_EQ(s.score(), 300 + 496 * 100 + 3 * 80);
  // Standing still or rolling back scores nothing, nor riding the lost
  // metres again; the last distance follows the rider.
  const long long before = s.score();
  EXPECT_FALSE(s.advance(502, 0).scored);
  EXPECT_FALSE(s.advance(490, 0).scored);
  EXPECT_EQ(s.lastDistance(), 490);
  EXPECT_FALSE(s.advance(502, 0).scored);
  EXPECT_EQ(s.score(), before);
  EXPECT_TRUE(s.advance(503, 0).scored);
  EXPECT_EQ(s.score(), before + 80);
}

// Ridden at 30 and at 60 fps over the same road, the same metres pay the same.
TEST(RaceScoring, TheSameRideScoresTheSameAtBothRates) {
  long long score[2] = {0, 0};
  const int rates[2] = {30, 60};
  for (int r = 0; r < 2; ++r) {
    RaceScore s;
    // 700 points a second (a fast stretch) for 20 s, metres rounded up.
    for (int f = 0; f <= 20 * rates[r]; ++f) s.advance(RaceScoring::metresAt(700.0f * float(f) / float(rates[r])), 0);
    score[r] = s.score();
  }
  EXPECT_EQ(score[0], score[1]);
}

TEST(RaceScoring, NothingShownBeforeTheFirstMetre) {
  RaceScore s;
  s.advance(0, 0);
  EXPECT_FALSE(s.hasScoredMetre());
  s.advance(1, 0);
  EXPECT_TRUE(s.hasScoredMetre());
}

TEST(RaceScoring, MilestoneBannersOnePerFrameAndMissedOnesFollow) {
  RaceScore s;
  EXPECT_EQ(s.advance(499, 0).milestone, 0);
  EXPECT_EQ(s.advance(500, 0).milestone, 500);
  EXPECT_EQ(s.advance(501, 0).milestone, 0);
  // Jumping across two milestones at once: one banner now, the next on the following frame.
  EXPECT_EQ(s.advance(1600, 0).milestone, 1000);
  EXPECT_EQ(s.advance(1600, 0).milestone, 1500);
  EXPECT_EQ(s.advance(1601, 0).milestone, 0);
  EXPECT_EQ(s.nextMilestoneNumber(), 4);
  EXPECT_EQ(s.lastMilestone(), 1500);
}

TEST(RaceScoring, RivalRuleFiresOnceWhenEightHundredIsFirstReached) {
  RaceScore s;
  int fired = 0;
  for (int d = 1; d <= 900; ++d) fired += s.advance(d, 0).rivalDue ? 1 : 0;
  // Falling back below and coming again does not call a second rival.
  for (int d = 700; d <= 900; ++d) fired += s.advance(d, 0).rivalDue ? 1 : 0;
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(s.rivalCalled());

  RaceScore skip;
  EXPECT_FALSE(skip.advance(799, 0).rivalDue);
  EXPECT_TRUE(skip.advance(1200, 0).rivalDue);
}

TEST(RaceScoring, GemPointsByExcitementAndLandingStreak) {
  struct Case {
    int gems;
    double excite;
    int landing;
    long long points;
  };
  const Case cases[] = {
      {20, 0, 0, 300},  {20, 69, 2, 300},   {20, 70, 0, 400},  {20, 100, 2, 400},
      {20, 0, 3, 2000}, {20, 100, 3, 2000}, {20, 10, 7, 2000}, {1, 0, 0, 15},
  };
  for (const auto& c : cases) {
    RaceScore s;
    s.advance(1, 0);
    EXPECT_EQ(s.addGems(c.gems, c.excite, c.landing), c.points);
    EXPECT_EQ(s.score(), 100 + c.points);
  }
}

TEST(RaceScoring, MetresRoundUpFromWorldUnits) {
  EXPECT_EQ(RaceScoring::metresAt(0), 0);
  EXPECT_EQ(RaceScoring::metresAt(1), 1);
  EXPECT_EQ(RaceScoring::metresAt(20), 1);
  EXPECT_EQ(RaceScoring::metresAt(20.5f), 2);
  EXPECT_EQ(RaceScoring::metresAt(-30), -1);
}

TEST(RaceScoring, GradeKeysByCount) {
  EXPECT_STREQ(RaceScoring::gradeKey(1), "tip_grade_good");
  EXPECT_STREQ(RaceScoring::gradeKey(2), "tip_grade_nice");
  EXPECT_STREQ(RaceScoring::gradeKey(3), "tip_grade_great");
  EXPECT_STREQ(RaceScoring::gradeKey(4), "tip_grade_wonderful");
  EXPECT_STREQ(RaceScoring::gradeKey(5), "tip_grade_excellent");
  EXPECT_STREQ(RaceScoring::gradeKey(12), "tip_grade_excellent");
}

}  // namespace
