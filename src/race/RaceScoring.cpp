#include "race/RaceScoring.h"

#include <cmath>

namespace RaceScoring {

int metresAt(float worldX) {
  return static_cast<int>(std::ceil(worldX / UNITS_PER_METRE));
}

int metrePoints(int d) {
  if (d < 500) return 100;
  if (d < 1000) return 80;
  if (d < 1500) return 50;
  if (d < 2000) return 25;
  if (d < 2500) return 10;
  return 3;
}

int stepPoints(int d, double excite) {
  int p = metrePoints(d);
  if (excite >= HIGH_EXCITE) p = (p * 3) / 2;  // floor of p x 1.5 for whole p
  return p;
}

int gemMultiplier(double excite, int landingCount) {
  if (landingCount >= 3) return 100;
  if (excite >= HIGH_EXCITE) return 20;
  return 15;
}

const char* gradeKey(int getNum) {
  switch (getNum) {
    case 1:
      return "tip_grade_good";
    case 2:
      return "tip_grade_nice";
    case 3:
      return "tip_grade_great";
    case 4:
      return "tip_grade_wonderful";
    default:
      return getNum >= 5 ? "tip_grade_excellent" : "tip_grade_good";
  }
}

}  // namespace RaceScoring

RaceScore::Step RaceScore::advance(int d, double excite) {
  Step s;
  // Every metre once, however far the rider went in the frame: at 30 fps a
  // fast rider crosses two metres in some frames, and paying one step a
  // frame left a tenth of the metres unpaid there. A metre ridden again
  // after a push back pays nothing more.
  if (d > furthest_) {
    for (int m = furthest_ + 1; m <= d; ++m) score_ += RaceScoring::stepPoints(m, excite);
    furthest_ = d;
    s.scored = true;
    scoredMetre_ = true;
  }
  lastDistance_ = d;
  const int m = RaceScoring::MILESTONE_STEP * k_;
  if (d >= m && lastMilestone_ < d) {
    lastMilestone_ = m;
    ++k_;
    s.milestone = m;
  }
  if (!rivalCalled_ && d >= RaceScoring::RIVAL_DISTANCE) {
    rivalCalled_ = true;
    s.rivalDue = true;
  }
  return s;
}

long long RaceScore::addGems(int getDropNum, double excite, int landingCount) {
  const long long add = static_cast<long long>(getDropNum) * RaceScoring::gemMultiplier(excite, landingCount);
  score_ += add;
  return add;
}
