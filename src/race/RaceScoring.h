#pragma once
// The race's scoring rules: what a metre is worth as the run gets longer, what
// a gem is worth, the distance banners and the rival's 800-metre call. Kept
// apart from the scene so the tables can be checked without a course.
#include <string>

namespace RaceScoring {

inline constexpr float UNITS_PER_METRE = 20.0f;
inline constexpr int MILESTONE_STEP = 500;
inline constexpr int RIVAL_DISTANCE = 800;
inline constexpr double HIGH_EXCITE = 70;

// Whole metres for a world x, rounded up.
int metresAt(float worldX);
// Points of the step that reaches metre d, before the excitement bonus.
int metrePoints(int d);
// With the excitement bonus (x 1.5, rounded down, at 70 or more).
int stepPoints(int d, double excite);
// Points per gem: 15, 20 at high excitement, 100 during a landing streak of 3.
int gemMultiplier(double excite, int landingCount);
// Text key of the grade shown for a fully collected gem line.
const char* gradeKey(int getNum);

}  // namespace RaceScoring

// The run's score and distance bookkeeping, advanced once a frame.
class RaceScore {
 public:
  struct Step {
    bool scored = false;    // a new metre was scored this frame
    int milestone = 0;      // metres of the banner to show this frame, 0 for none
    bool rivalDue = false;  // the 800-metre rule fires this frame
  };

  // d: the distance this frame; excite: the course's excitement.
  Step advance(int d, double excite);
  // A gem report's gem count turned into points.
  long long addGems(int getDropNum, double excite, int landingCount);

  long long score() const { return score_; }
  int lastDistance() const { return lastDistance_; }
  int nextMilestoneNumber() const { return k_; }
  int lastMilestone() const { return lastMilestone_; }
  bool rivalCalled() const { return rivalCalled_; }
  // Nothing is shown until the first metre has been scored.
  bool hasScoredMetre() const { return scoredMetre_; }

 private:
  long long score_ = 0;
  int lastDistance_ = 0;
  int furthest_ = 0;  // the last metre paid for
  int k_ = 1;
  int lastMilestone_ = 0;
  bool rivalCalled_ = false;
  bool scoredMetre_ = false;
};
