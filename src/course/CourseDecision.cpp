// One decision: the precedence of the course modes, the normal decision with
// its draws and cooldowns, mountain mode and the title course's limit.
#include "core/RunState.h"
#include "course/CourseState.h"

namespace course {
namespace {

Piece seg(float dx, float dy) {
  return {PieceType::Slope, dx, dy};
}

// Step and Hole are kept apart from Other because a decision that placed one of them must not
// count down the cooldowns.
enum class Chosen { Nothing, Step, Hole, Other };

// Returns false without touching the list or the cooldown when a step may not come now; the caller
// then goes on to its later choices.
bool tryStep(CourseState& s, PieceList& list, int64_t n, const DecideOptions& opt) {
  if (s.lastType == PieceType::Hole || s.stepCooldown > 0) return false;
  // Three decisions without a step or hole must pass before the next step.
  s.stepCooldown = 3;
  float drop;
  if (s.titleMode) {
    drop = 20;
  } else if (n % 7 == 0) {
    // One n in seven gives a large step of 50 to 90; the others are 20 to 30, and half of those
    // are turned round when no limit is set.
    drop = 40 + 10.0f * s.rnd(1, 5);
  } else {
    drop = static_cast<float>(s.rnd(20, 30));
    if (!opt.limit && s.rnd(1, 2) == 1) drop = -drop;
  }
  if (drop < 0 && s.distance() <= 500) appendArc(s, list, -50, -20, -45, 9, 80);
  list.push_back({PieceType::Step, 0, drop});
  return true;
}

// Refuses in the same way as tryStep, so a hole never directly follows a step.
bool tryHole(CourseState& s, PieceList& list, int64_t n, const DecideOptions& opt) {
  if (s.lastType == PieceType::Step || s.holeCooldown > 0) return false;
  s.holeCooldown = 1;
  // The width is 50 to 70 under a limit; otherwise 50 to 140 in one case out of five and 10 to 30
  // in the rest.
  float w;
  if (opt.limit)
    w = 10.0f * (5 + n % 3);
  else if (s.rnd(1, 5) == 1)
    w = 10.0f * (5 + n % 10);
  else
    w = static_cast<float>(s.rnd(10, 30));
  // Wide holes get two gem arcs, the second starting where the first ended. For a width of 100
  // they are 60 and 90 long, together the same width plus 50 that a single arc covers. Holes under
  // 30 get no gems.
  if (w >= 80) {
    ArcEnd e = appendArc(s, list, -50, -10, -45, 9, 0.6f * w, 30);
    appendArc(s, list, e.x, e.y, -45, 9, 0.4f * w + 50);
  } else if (w >= 30) {
    appendArc(s, list, -50, -10, -45, 9, w + 50);
  }
  list.push_back({PieceType::Hole, w, 0});
  list.push_back(seg(120, -3));
  return true;
}

}  // namespace

// Works down a list of choices; each later stage is tried only while nothing has been chosen, and
// a plain slope is the last resort.
void normalDecision(CourseState& s, PieceList& list, int64_t n, const DecideOptions& opt) {
  const bool run = !s.titleMode;
  Chosen chosen = Chosen::Nothing;

  if (s.itemDue) {
    s.itemDue = false;
    openItemSection(s, list, n);
    chosen = Chosen::Other;
  } else if (n % 1000 <= 700) {
    // A refused step or hole leaves chosen at Nothing, so the stages below still get their turn.
    if (s.rnd(1, 3) <= 2) {
      if (tryStep(s, list, n, opt)) chosen = Chosen::Step;
    } else {
      if (tryHole(s, list, n, opt)) chosen = Chosen::Hole;
    }
  }

  // The permission is used up and the timer started even if an open section then prevents the
  // pattern.
  if (run && chosen == Chosen::Nothing && s.bigPatternsAllowed) {
    s.bigPatternsAllowed = false;
    s.timers.set(1000.0 * s.rnd(10, 15), [&s](const engine::TimerEvent&) { s.bigPatternsAllowed = true; });
    if (!s.section) {
      appendBigPattern(s, list, drawBigPattern(s, s.distance()));
      chosen = Chosen::Other;
    }
  }

  if (run && chosen == Chosen::Nothing && s.rnd(1, 250) < 30) {
    appendSmallPattern(s, list, static_cast<int>(s.rnd(1, 4)));
    chosen = Chosen::Other;
  }

  if (chosen == Chosen::Nothing) {
    if (s.rnd(1, 250) < 50) {
      if (s.cannonsAllowed && run && s.distance() > 50 && s.rnd(1, 10) == 1) {
        appendCannonPattern(s, list);
        s.cannonsAllowed = false;
        s.timers.set(1000, [&s](const engine::TimerEvent&) { s.cannonsAllowed = true; });
        chosen = Chosen::Other;
      }
      if (chosen == Chosen::Nothing && s.rnd(1, 2) == 1) {
        // The extra piece sits at 150, the middle of the 300 long bridge.
        if (s.caveMode && s.rnd(1, 3) == 1) list.push_back({PieceType::Score, 150, -50, true});
        list.push_back({PieceType::Bridge, 300, 0});
        chosen = Chosen::Other;
      }
    }
    // A sequence does not set chosen, so without a cannon or bridge the plain slope below is added
    // as well.
    if (run && !s.potFlag && s.rnd(1, 5) <= 2) {
      if (s.rnd(1, 2) == 1) {
        static const char* const SEQ[3] = {"updown", "steps", "mountain"};
        appendSequence(s, list, SEQ[s.rnd(0, 2)]);
      } else if (s.lastType != PieceType::Hole && s.lastType != PieceType::Step) {
        appendSequence(s, list, "step");
      }
    }
  }

  if (chosen == Chosen::Nothing) {
    // For n = 51 this gives a width of 260 and a height change of -10; other remainders of 50 give
    // widths of 50 to 90.
    const float w = n % 50 == 1 ? 260.0f : 10.0f * (5 + n % 5);
    list.push_back(seg(w, 10.0f * (n % 3) - 10));
  }

  // Steers the road back towards height zero by overwriting the last piece's height change,
  // whatever was drawn for it.
  if (opt.limit && !list.empty()) {
    if (s.cursorY > *opt.limit)
      list.back().y = -10;
    else if (s.cursorY < -*opt.limit)
      list.back().y = 10;
  }

  // The counters may fall below zero, which means the same as zero to the tests above.
  if (chosen != Chosen::Step && chosen != Chosen::Hole) {
    s.stepCooldown--;
    s.holeCooldown--;
  }
}

// The sign of mountainDir sets the direction of the slope; on average one decision in
// mountainHoleRate adds a hole.
void mountainDecision(CourseState& s, PieceList& list) {
  list.push_back(seg(50, s.mountainDir * static_cast<float>(s.rnd(5, 10))));
  if (s.rnd(1, s.mountainHoleRate) == 1) {
    const float w = static_cast<float>(s.rnd(20, 100));
    if (w >= 80) appendArc(s, list, -50, -10, -45, 9.3f, w + 50);
    list.push_back({PieceType::Hole, w, 10});
  }
}

// The first mode that is set wins. The number is drawn before the modes are looked at, so modes
// that ignore it use up a draw too.
void decide(CourseState& s, const DecideOptions& opt) {
  const int64_t n = s.rnd(1, 2147483647);
  PieceList list;
  if (s.mountainMode)
    mountainDecision(s, list);
  else if (s.motorMode)
    motorDecision(s, list, n);
  else if (s.potMode)
    potDecision(s, list);
  else if (s.flatMode)
    list.push_back(seg(50, static_cast<float>(n % 10 - 5)));
  else
    normalDecision(s, list, n, opt);
  realise(s, list);
}

}  // namespace course
