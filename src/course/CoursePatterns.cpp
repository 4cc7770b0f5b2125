// The pattern catalogue: the fifteen big patterns with their distance table,
// the four small patterns, the cannon pattern, the sequences and the start of
// mountain mode.
#include <stdexcept>

#include "course/CourseState.h"

namespace course {
namespace {

// Writes road patterns as lists of pieces, which other code turns into road. The short helpers add
// single pieces, and the append functions string these together in driving order on the end of the
// caller's list. drawBigPattern picks a number allowed at the given distance and appendBigPattern
// writes that pattern. Random sizes come from the course state's generator, so the order of the
// draws is part of the result. The mountain sequence adds no pieces but switches a mode on, with a
// timer to end it.
void S(PieceList& l, float dx, float dy) {
  l.push_back({PieceType::Slope, dx, dy});
}
void T(PieceList& l, float dy) {
  l.push_back({PieceType::Step, 0, dy});
}
void H(PieceList& l, float w, float dy) {
  l.push_back({PieceType::Hole, w, dy});
}
void R(PieceList& l) {
  // 60 is also the length of road that makeJumpRamp lays, with the ramp at its middle.
  l.push_back({PieceType::JumpRamp, 60, 0});
}
void C(PieceList& l, float dx, float dy) {
  l.push_back({PieceType::Cannon, dx, dy});
}
void K(PieceList& l, float dy) {
  l.push_back({PieceType::Corn, 0, dy});
}
void K90(PieceList& l, float dy) {
  l.push_back({PieceType::Corn90, 0, dy});
}
void Gbig(PieceList& l, float x, float y) {
  l.push_back({PieceType::Score, x, y, true});
}

struct Row {
  float bound;
  std::initializer_list<int> patterns;
};
// Rows must rise by bound, since the first whose bound is not below the distance wins. Each number
// listed needs a case in appendBigPattern, which throws on others. Pattern 5 appears in the 3500
// row alone, and 10 just in BEYOND.
constexpr Row DISTANCE_TABLE[] = {
    {1000, {1, 2, 3, 4, 7, 8, 14, 15}},
    {1600, {2, 3, 4, 7, 8, 14, 15, 16}},
    {2000, {4, 7, 8, 14, 15, 16}},
    {2500, {4, 7, 8, 14, 15, 16, 18, 20}},
    {3000, {4, 7, 8, 14, 15, 16, 18, 20, 21}},
    {3500, {5, 7, 8, 14, 15, 16, 18, 20, 21, 22}},
    {4500, {7, 8, 14, 15, 16, 18, 20, 21, 22}},
};
constexpr std::initializer_list<int> BEYOND = {10, 14, 15, 16, 18, 20, 21, 22};

}  // namespace

// A distance equal to a bound still belongs to that row: 1000 takes the first, 1000.5 the second,
// and 4501 falls through to BEYOND. The row is copied into the returned vector.
std::vector<int> bigPatternRow(float distance) {
  for (const Row& r : DISTANCE_TABLE)
    if (distance <= r.bound) return r.patterns;
  return BEYOND;
}

int drawBigPattern(const CourseState& s, float distance) {
  const auto& row = bigPatternRow(distance);
  return row[static_cast<size_t>(s.rnd(0, static_cast<int64_t>(row.size()) - 1))];
}

void appendBigPattern(CourseState& s, PieceList& l, int no) {
  switch (no) {
    case 1:
      S(l, 50, 0);
      Gbig(l, 75, 25);
      H(l, 150, 0);
      S(l, 50, 0);
      break;
    case 2:
      S(l, 150, 0);
      appendArc(s, l, 0, -10, -45, 9.3f, 430);
      Gbig(l, 500, 650);
      H(l, 400, 800);
      S(l, 300, 0);
      break;
    case 3:
      S(l, 150, 0);
      Gbig(l, 160, 110);
      // The 150 here and the -150 after the ramp cancel, so the pattern ends at the height where
      // it began.
      H(l, 130, 150);
      R(l);
      H(l, 130, -150);
      S(l, 100, 0);
      break;
    case 4:
      S(l, 200, 0);
      C(l, 150, 0);
      H(l, 700, -300);
      Gbig(l, 0, -100);
      S(l, 100, -10);
      break;
    case 5:
      S(l, 150, 0);
      appendArc(s, l, 0, -10, -45, 9.3f, 430);
      Gbig(l, 600, 700);
      H(l, 400, 800);
      appendArc(s, l, 50, -10, -50, 9.3f, 100);
      S(l, 300, 0);
      break;
    case 7:
      // The 1 is not the bridge's length: makeScoreBridge takes no width and lays 580 either way,
      // 100 + 460 + 20 or 50 + 460 + 70.
      l.push_back({PieceType::ScoreBridgeLeft, 1, 0});
      Gbig(l, 20, -20);
      l.push_back({PieceType::ScoreBridgeRight, 1, 0});
      break;
    case 8:
      S(l, 150, 0);
      T(l, -40);
      S(l, 200, 0);
      appendArc(s, l, 150, -70, 35, 9.3f, 350);
      Gbig(l, 95, -90);
      H(l, 250, 700);
      S(l, 120, 0);
      H(l, 80, 0);
      S(l, 220, 0);
      break;
    case 10:
      // Four slopes of 18 to 20 add up to 72 to 80 in y before the gap.
      for (int i = 0; i < 4; ++i) S(l, 50, s.rf(18, 20));
      Gbig(l, 100, 0);
      H(l, 450, 700);
      S(l, 120, 0);
      H(l, 20, -30);
      S(l, 40, 0);
      H(l, 10, 40);
      S(l, 20, 0);
      H(l, 10, -60);
      S(l, 100, 0);
      break;
    case 14:
      S(l, 150, 0);
      appendArc(s, l, 0, -10, -45, 9.3f, 430);
      H(l, 400, 800);
      S(l, 450, 0);
      T(l, -60);
      S(l, 180, 0);
      Gbig(l, -140, -20);
      S(l, 150, 0);
      break;
    case 15:
      S(l, 150, 0);
      Gbig(l, 170, 135);
      H(l, 140, 175);
      R(l);
      H(l, 220, -90);
      K90(l, -40);
      K90(l, -40);
      S(l, 200, 0);
      break;
    case 16:
      S(l, 200, 0);
      T(l, 80);
      S(l, 250, 0);
      Gbig(l, -120, -20);
      H(l, 50, -70);
      S(l, 200, 0);
      break;
    case 18:
      S(l, 150, 0);
      Gbig(l, 160, 140);
      appendArc(s, l, 20, -10, 20, 9.3f, 150);
      H(l, 120, 160);
      S(l, 140, 0);
      appendArc(s, l, -20, -40, -50, 9.3f, 120);
      R(l);
      H(l, 50, -60);
      S(l, 200, 0);
      Gbig(l, -180, -20);
      break;
    case 20:
      S(l, 150, 0);
      Gbig(l, 160, 110);
      H(l, 130, 150);
      R(l);
      // This gap and the three after it change y by -100 - 50 + 30 + 0 = -120, against the 150
      // before the ramp, so the pattern ends 30 from its starting height.
      H(l, 100, -100);
      S(l, 10, 0);
      H(l, 50, -50);
      S(l, 10, 0);
      H(l, 50, 30);
      S(l, 10, 0);
      H(l, 50, 0);
      S(l, 200, 0);
      break;
    case 21:
      S(l, 100, 0);
      Gbig(l, 130, 40);
      H(l, 90, 130);
      S(l, 90, 0);
      K(l, 20);
      H(l, 90, -130);
      S(l, 100, 0);
      break;
    case 22:
      S(l, 150, 0);
      H(l, 50, -50);
      S(l, 10, 0);
      H(l, 50, -40);
      S(l, 100, 0);
      Gbig(l, 0, -20);
      S(l, 100, 0);
      H(l, 50, -50);
      S(l, 10, 0);
      H(l, 50, -40);
      S(l, 100, 10);
      break;
    default:
      throw std::invalid_argument("no big pattern " + std::to_string(no));
  }
}

void appendSmallPattern(CourseState& s, PieceList& l, int no) {
  switch (no) {
    case 1:
      for (int i = 0; i < 3; ++i) S(l, 50, s.rf(10, 15));
      appendArc(s, l, 50, -10, -10, 9.3f, 150);
      for (int i = 0; i < 3; ++i) S(l, 50, s.rf(10, 15));
      appendArc(s, l, 50, -10, -40, 9.3f, 200);
      for (int i = 0; i < 3; ++i) S(l, 50, s.rf(10, 15));
      S(l, 200, 0);
      break;
    case 2:
      S(l, 200, 0);
      appendArc(s, l, 50, -10, -50, 9.3f, 150);
      S(l, 170, 0);
      appendArc(s, l, 50, -10, -50, 9.3f, 150);
      // Just a 3 passes, so one time in three a third arc is added.
      if (s.rnd(1, 3) > 2) {
        S(l, 170, 0);
        appendArc(s, l, 50, -10, -50, 9.3f, 150);
      }
      S(l, 400, 0);
      break;
    case 3:
      S(l, 200, 0);
      appendArc(s, l, 50, -40, -50, 9, 150);
      S(l, 300, 0);
      appendArc(s, l, 50, -40, -50, 9, 150);
      S(l, 400, 0);
      break;
    case 4:
      S(l, 150, 0);
      appendArc(s, l, 0, -10, -30, 9.3f, 150);
      S(l, 100, 0);
      T(l, 50);
      S(l, 100, 0);
      appendArc(s, l, -20, -10, -50, 9.3f, 120);
      T(l, 50);
      S(l, 120, 0);
      appendArc(s, l, 50, -40, -50, 9.3f, 100);
      S(l, 400, 0);
      break;
    default:
      throw std::invalid_argument("no small pattern " + std::to_string(no));
  }
}

void appendCannonPattern(CourseState& s, PieceList& l) {
  S(l, 200, 0);
  C(l, 150, 0);
  H(l, 1050, 0);
  // A second cannon comes one time in ten. The next draw is made only if that fails, so the
  // stepped landing has a chance of 0.9 / 3 = 0.3 and the plain one 0.6.
  if (s.rnd(1, 10) == 1) {
    S(l, 200, -10);
    C(l, 150, 0);
    H(l, 1050, 0);
  } else if (s.rnd(1, 3) == 1) {
    S(l, 120, -10);
    S(l, 50, 0);
    T(l, 25);
    S(l, 200, 0);
  } else {
    S(l, 220, -10);
    S(l, 50, 0);
  }
}

void appendSequence(CourseState& s, PieceList& l, const std::string& name) {
  const float d = s.distance();
  if (name == "updown") {
    // Too early in the run the list is left unchanged; step does the same below 100.
    if (d < 250) return;
    S(l, 50, 0);
    H(l, 150, -20);
    // This gives 2 to 5 gaps. Their dd runs from -35 to 36 and widens the gap just when positive:
    // 20 gives a gap of 140 and passes 170 to the arc, -20 gives 120 and 150.
    const int64_t k = 1 + s.rnd(1, 4);
    for (int64_t i = 0; i < k; ++i) {
      S(l, 90 + 10 * s.rf(1, 5), 0);
      const float dd = s.rf(1, 72) - 36;
      const float w = dd > 0 ? 120 + dd : 120;
      appendArc(s, l, -5, -10, -45, 9.3f, w + 30);
      H(l, w, dd);
    }
    S(l, 50, 0);
  } else if (name == "steps") {
    S(l, 100, 0);
    const int64_t k = s.rnd(2, 3);
    for (int64_t i = 0; i < k; ++i) {
      appendArc(s, l, -70, -10, -45, 9, 100, 20);
      T(l, -30);
      // Drawn in the order written: the order of a call's arguments is up to the compiler.
      const float run = 149 + s.rf(1, 171);
      const float drop = -s.rf(1, 3);
      S(l, run, drop);
    }
  } else if (name == "step") {
    if (d < 100) return;
    // h is drawn before v, as declarators in one declaration are evaluated from left to right.
    const float h = s.rf(150, 200), v = s.rf(100, 280);
    if (!s.caveMode) appendArc(s, l, -20, -10, -45, 9, h + 50);
    H(l, h, v);
    S(l, 150, 10);
  } else if (name == "mountain") {
    // The flag set here is cleared by the timer below after 2 to 10 whole seconds past 1000, 2 to
    // 5 past 500 and 2 or 3 before that. A distance of exactly 1000 takes the middle band.
    s.mountainMode = true;
    s.mountainDir = s.rnd(1, 2) == 1 ? 1 : -1;
    int longest;
    if (d > 1000) {
      s.mountainHoleRate = 2;
      longest = 10;
    } else if (d > 500) {
      s.mountainHoleRate = 3;
      longest = 5;
    } else {
      s.mountainHoleRate = 5;
      longest = 3;
    }
    s.timers.set(1000.0 * s.rnd(2, longest), [&s](const engine::TimerEvent&) { s.mountainMode = false; });
  } else {
    throw std::invalid_argument("no sequence " + name);
  }
}

}  // namespace course
