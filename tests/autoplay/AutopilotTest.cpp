#include <gtest/gtest.h>

#include <cmath>

#include "autoplay/Autopilot.h"

namespace {

using Autopilot::Hazard;
using Autopilot::Outcome;
using Autopilot::Segment;
using Kind = Autopilot::Segment::Kind;

// Builds a road the way the course does: ground pieces, walls for steps up,
// and pairs of 10000-long cliffs around holes.
struct RoadBuilder {
  std::vector<Segment> road;
  float x = 0, y = 0;
  RoadBuilder& flat(float w) {
    road.push_back({Kind::Ground, x, y, x + w, y});
    x += w;
    return *this;
  }
  RoadBuilder& slope(float w, float dy) {
    road.push_back({Kind::Ground, x, y, x + w, y + dy});
    x += w;
    y += dy;
    return *this;
  }
  RoadBuilder& stepUp(float h) {
    road.push_back({Kind::Wall, x, y, x, y - h});
    y -= h;
    return *this;
  }
  RoadBuilder& stepDown(float h) {
    road.push_back({Kind::Drop, x, y, x, y + h});
    y += h;
    return *this;
  }
  // Both cliffs hang down from just under the road, as the course lays them.
  // dy is how much lower the far rim lies (negative: higher).
  RoadBuilder& hole(float w, float dy = 0) {
    road.push_back({Kind::Edge, x, y + 10, x, y + 10010});
    x += w;
    y += dy;
    road.push_back({Kind::Wall, x, y + 10, x, y + 10010});
    return *this;
  }
};

// A plain model of the bike, independent of the autopilot's own prediction:
// rolls along the ground at a steady speed, flies ballistically, jumps by
// setting its upward speed, with the lock, the double jump and the
// narrowing multi-jump window of the real rider.
struct BikeModel {
  Autopilot::View view;
  float lockMs = 0;
  bool crashed = false;
  int taps = 0;

  float groundAt(float x, bool* found) const {
    float best = 1e9f;
    *found = false;
    for (const Segment& s : view.road) {
      if (s.kind != Kind::Ground || x < s.x1 || x > s.x2) continue;
      const float gy = s.y1 + (s.y2 - s.y1) * (x - s.x1) / (s.x2 - s.x1);
      if (gy < best) best = gy;
      *found = true;
    }
    return best;
  }
  bool hitsWall(float x0, float x1, float y) const {
    for (const Segment& s : view.road) {
      if (s.kind != Kind::Wall) continue;
      if (s.x1 > x0 + view.rider.radius && s.x1 <= x1 + view.rider.radius && y + view.rider.radius > s.top() + 1)
        return true;
    }
    return false;
  }
  bool hitsHazard(float x, float y) const {
    const float r = view.rider.radius;
    for (const Hazard& h : view.hazards)
      if (x + r > h.xMin && x - r < h.xMax && y + r > h.yMin && y - r < h.yMax) return true;
    return false;
  }

  void tap() {
    auto& r = view.rider;
    ++taps;
    if (r.jumpCount < 2) {
      if (lockMs > 0) return;
      lockMs = 50;
      ++r.jumpCount;
    } else {
      const int extra = std::min(r.jumpCount - 2, 45);
      if (std::fabs(r.vy) > 50.0f - extra) return;
      ++r.jumpCount;
    }
    r.grounded = false;
    r.vy = -r.jumpSpeed;
  }

  void frame() {
    auto& r = view.rider;
    if (Autopilot::shouldTap(view)) tap();
    const float dt = 1.0f / view.fps;
    lockMs -= dt * 1000;
    const float nx = r.x + r.vx * dt;
    if (r.grounded) {
      bool found = false;
      const float gy = groundAt(nx, &found);
      if (hitsWall(r.x, nx, r.y)) {
        crashed = true;
        return;
      }
      if (!found || gy > r.y + r.radius + 12) {
        r.grounded = false;  // rolled off an edge or down a step
      } else {
        r.y = gy - r.radius;
        r.vy = 0;
      }
      r.x = nx;
    } else {
      const float ny = r.y + r.vy * dt + 0.5f * r.gravity * dt * dt;
      if (hitsWall(r.x, nx, ny)) {
        crashed = true;
        return;
      }
      r.vy += r.gravity * dt;
      bool found = false;
      const float gy = groundAt(nx, &found);
      if (found && r.vy > 0 && ny + r.radius >= gy && r.y + r.radius <= gy + 8) {
        r.y = gy - r.radius;
        r.vy = 0;
        r.grounded = true;
        r.jumpCount = 0;
      } else {
        r.y = ny;
      }
      r.x = nx;
    }
    if (r.y > r.fallLimitY || hitsHazard(r.x, r.y)) crashed = true;
  }

  // Rides until x passes `to` or the run ends; true if it got there.
  bool rideTo(float to) {
    for (int i = 0; i < 100000 && !crashed && view.rider.x < to; ++i) frame();
    return !crashed && view.rider.x >= to;
  }
};

BikeModel bikeOn(std::vector<Segment> road, float fps = 60) {
  BikeModel b;
  b.view.road = std::move(road);
  b.view.fps = fps;
  auto& r = b.view.rider;
  r.x = 20;
  r.y = -r.radius;
  r.vx = 350;
  r.grounded = true;
  r.gravity = 1500;
  r.jumpSpeed = 353;
  r.fallLimitY = 850;
  return b;
}

TEST(Autopilot, NoTapOnOpenRoad) {
  BikeModel b = bikeOn(RoadBuilder().flat(500).slope(300, -60).slope(300, 80).flat(600).road);
  EXPECT_TRUE(b.rideTo(1600));
  EXPECT_EQ(b.taps, 0);
}

TEST(Autopilot, ClearsHolesWallsAndStepsAtBothFrameRates) {
  struct Case {
    const char* name;
    std::vector<Segment> road;
  };
  const Case cases[] = {
      {"narrow hole", RoadBuilder().flat(400).hole(100).flat(600).road},
      {"wide hole", RoadBuilder().flat(400).hole(260).flat(600).road},
      {"low wall", RoadBuilder().flat(400).stepUp(25).flat(600).road},
      {"tall wall", RoadBuilder().flat(400).stepUp(60).flat(600).road},
      {"step down then hole", RoadBuilder().flat(400).stepDown(60).flat(150).hole(180).flat(600).road},
      {"hole then wall", RoadBuilder().flat(400).hole(150).flat(250).stepUp(40).flat(600).road},
      {"wall only multi-jumps clear", RoadBuilder().flat(400).stepUp(110).flat(600).road},
      // A narrow hole whose far rim stands higher than one jump reaches: the
      // double jump must start before the edge, not at it.
      {"narrow hole to a high far rim", RoadBuilder().flat(400).hole(50, -70).flat(600).road},
      {"step down, then a narrow hole to a high far rim",
       RoadBuilder().flat(400).stepDown(80).flat(250).hole(50, -70).flat(600).road},
  };
  for (float fps : {30.0f, 60.0f}) {
    for (const auto& c : cases) {
      BikeModel b = bikeOn(c.road, fps);
      const float end = c.road.back().x2 - 20;
      EXPECT_TRUE(b.rideTo(end)) << c.name << " at " << fps << " fps, stopped at x " << b.view.rider.x;
      EXPECT_GT(b.taps, 0) << c.name;
    }
  }
}

// A cave whose road drops a long way across a hole: its ceiling drops with
// it, and a jump at the edge would meet the ceiling's wall over the far
// side. Rolling off the edge is the way down.
TEST(Autopilot, RollsOffAnEdgeWhenTheDropBeyondIsSafe) {
  std::vector<Segment> road = {{Kind::Ground, 0, 0, 400, 0},
                               {Kind::Edge, 400, 10, 400, 10010},
                               {Kind::Wall, 560, 226, 560, 10226},
                               {Kind::Ground, 560, 216, 1400, 216}};
  for (float fps : {30.0f, 60.0f}) {
    BikeModel b = bikeOn(road, fps);
    b.view.roof = {{Kind::Ground, 0, -200, 560, -200}, {Kind::Ground, 560, 16, 1400, 16}};
    b.view.hazards.push_back({557.5f, -5000, 562.5f, 16});
    EXPECT_TRUE(b.rideTo(1300)) << fps << " fps, stopped at x " << b.view.rider.x << " y " << b.view.rider.y;
  }
}

TEST(Autopilot, JumpsOverAHazardLyingOnTheRoad) {
  BikeModel b = bikeOn(RoadBuilder().flat(1200).road);
  b.view.hazards.push_back({500, -20, 530, 0});
  EXPECT_TRUE(b.rideTo(1100)) << "stopped at x " << b.view.rider.x;
  EXPECT_GT(b.taps, 0);
}

TEST(Autopilot, AWedgedRiderJumpsOut) {
  Autopilot::View v;
  v.road = RoadBuilder().flat(2000).road;
  v.rider.grounded = true;
  v.rider.x = 300;
  v.rider.y = -10;
  v.rider.stuckSeconds = Autopilot::STUCK_SECONDS / 2;
  EXPECT_FALSE(Autopilot::shouldTap(v));
  v.rider.stuckSeconds = Autopilot::STUCK_SECONDS;
  EXPECT_TRUE(Autopilot::shouldTap(v));
}

TEST(Autopilot, HoleEdgeTapComesAtTheLastFrames) {
  Autopilot::View v;
  v.road = RoadBuilder().flat(400).hole(200).flat(400).road;
  v.rider.grounded = true;
  v.rider.vx = 350;
  v.rider.y = -10;
  v.rider.x = 300;
  EXPECT_FALSE(Autopilot::shouldTap(v));
  v.rider.x = 396;
  EXPECT_TRUE(Autopilot::shouldTap(v));
  const auto th = Autopilot::threatAhead(v, 300);
  EXPECT_EQ(th.kind, Outcome::Falls);
  EXPECT_FLOAT_EQ(th.distance, 4);
}

TEST(Autopilot, MultiJumpOnlyInsideTheWindowAndOnlyWhenNeeded) {
  Autopilot::View v;
  v.road = RoadBuilder().flat(200).hole(2000).flat(200).road;
  auto& r = v.rider;
  r.x = 400;
  r.y = -80;
  r.vx = 350;
  r.jumpCount = 6;  // extra 4: the window is 46
  r.grounded = false;
  struct Case {
    float vy;
    bool tap;
  };
  for (const Case& c : {Case{300, false}, Case{-47, false}, Case{46, true}, Case{-20, true}, Case{0, true}}) {
    r.vy = c.vy;
    EXPECT_EQ(Autopilot::shouldTap(v), c.tap) << "vy " << c.vy;
  }
  // Over solid ground the same flight needs no help.
  Autopilot::View ground;
  ground.road = RoadBuilder().flat(2000).road;
  ground.rider = r;
  ground.rider.vy = 0;
  EXPECT_FALSE(Autopilot::shouldTap(ground));
}

TEST(Autopilot, ACaveCeilingEndsTheRise) {
  Autopilot::View open;
  open.road = RoadBuilder().flat(3000).road;
  Autopilot::View cave = open;
  cave.roof = RoadBuilder().flat(3000).road;
  for (auto& s : cave.roof) {
    s.y1 -= 40;
    s.y2 -= 40;
  }
  const auto free = Autopilot::predictFlight(open, 100, -10, 350, -350);
  const auto capped = Autopilot::predictFlight(cave, 100, -10, 350, -350);
  ASSERT_EQ(free.outcome, Outcome::Lands);
  ASSERT_EQ(capped.outcome, Outcome::Lands);
  // Bumping the ceiling cuts the flight short.
  EXPECT_LT(capped.time, free.time - 0.1f);
  EXPECT_LT(capped.x, free.x);
}

TEST(Autopilot, FlightPredictionOutcomes) {
  Autopilot::View v;
  v.road = RoadBuilder().flat(300).stepUp(80).flat(300).hole(200).flat(300).road;
  // Low and fast at the wall: blocked. High enough: lands on top.
  EXPECT_EQ(Autopilot::predictFlight(v, 250, -30, 350, 0).outcome, Outcome::Blocked);
  EXPECT_EQ(Autopilot::predictFlight(v, 250, -150, 350, 0).outcome, Outcome::Lands);
  // Dropping into the hole ends against its far side.
  EXPECT_EQ(Autopilot::predictFlight(v, 620, -100, 350, 0).outcome, Outcome::Blocked);
  Autopilot::View wide;
  wide.road = RoadBuilder().flat(300).hole(3000).flat(300).road;
  EXPECT_EQ(Autopilot::predictFlight(wide, 320, -100, 350, 0).outcome, Outcome::Falls);
  // Beyond the road built so far nothing is known.
  EXPECT_EQ(Autopilot::predictFlight(v, 1050, -300, 350, -300).outcome, Outcome::Unknown);
}

}  // namespace

namespace {

// Over a wide hole with both jumps left the rider taps at once; the cases
// below are where that tap would be spent for nothing.
Autopilot::View overAWideHole() {
  Autopilot::View v;
  v.road = RoadBuilder().flat(200).hole(2000).flat(200).road;
  v.rider.x = 400;
  v.rider.y = -80;
  v.rider.vx = 350;
  v.rider.vy = 0;
  v.rider.grounded = false;
  return v;
}

TEST(Autopilot, NoJumpAgainstTheRoofOrWhileHeldInTheAir) {
  Autopilot::View v = overAWideHole();
  ASSERT_TRUE(Autopilot::shouldTap(v));
  // A ceiling touching the ball's top: the jump would only press into it.
  Autopilot::View roofed = v;
  roofed.roof = {{Kind::Ground, 0, -95, 3000, -95}};
  EXPECT_FALSE(Autopilot::shouldTap(roofed));
  // With room under it, the same jump is taken.
  roofed.roof = {{Kind::Ground, 0, -200, 3000, -200}};
  EXPECT_TRUE(Autopilot::shouldTap(roofed));
  // Held against a trap's face without getting anywhere: let it drop clear.
  Autopilot::View held = v;
  held.rider.stuckSeconds = Autopilot::STUCK_SECONDS;
  EXPECT_FALSE(Autopilot::shouldTap(held));
  // Stopped by a rock: jumping only climbs on the spot; the ground gives
  // the speed back.
  Autopilot::View stopped = v;
  stopped.rider.speedFloor = false;
  stopped.rider.vx = 6;
  EXPECT_FALSE(Autopilot::shouldTap(stopped));
}

TEST(Autopilot, ABlockedRiderKeepsTheSpeedItHasLeft) {
  Autopilot::View v;
  v.road = RoadBuilder().flat(3000).road;
  v.rider.maxSpeed = 350;
  const auto floored = Autopilot::predictFlight(v, 100, -60, 100, 0);
  v.rider.speedFloor = false;  // just bounced off a fallen trap, say
  const auto slowed = Autopilot::predictFlight(v, 100, -60, 100, 0);
  ASSERT_EQ(floored.outcome, Outcome::Lands);
  ASSERT_EQ(slowed.outcome, Outcome::Lands);
  EXPECT_NEAR(slowed.x - 100, (floored.x - 100) * 100 / 320, 3);
}

}  // namespace

namespace {

TEST(Autopilot, UnderARoofTheSecondJumpWaitsUntilItIsNeeded) {
  // At the top of the first jump over a hole that a second jump now or a
  // little later both clear: in the open the second jump goes at the top,
  // where it carries furthest; under a roof, where height is worth little,
  // it is kept until it is needed.
  Autopilot::View open;
  open.road = RoadBuilder().flat(200).hole(200).flat(600).road;
  auto& r = open.rider;
  r.x = 250;
  r.y = -50;
  r.vx = 350;
  r.vy = 0;
  r.jumpCount = 1;
  r.grounded = false;
  EXPECT_TRUE(Autopilot::shouldTap(open));
  Autopilot::View cave = open;
  cave.roof = {{Kind::Ground, 0, -200, 1000, -200}};
  EXPECT_FALSE(Autopilot::shouldTap(cave));
  // Falling towards the far wall it goes all the same.
  cave.rider.x = 330;
  cave.rider.y = -15;
  cave.rider.vy = 380;
  EXPECT_TRUE(Autopilot::shouldTap(cave));
}

TEST(Autopilot, ACeilingCurtainHoldsTheFlightBackWithoutEndingIt) {
  Autopilot::View v;
  v.road = RoadBuilder().flat(2000).road;
  v.roof = {{Kind::Ground, 0, -200, 500, -200}, {Kind::Ground, 500, -150, 2000, -150}};
  v.curtains = {{Kind::Drop, 500, -200, 500, -150}};
  // Flying high into the curtain: held at it until it drops below, then on.
  const auto held = Autopilot::predictFlight(v, 480, -188, 350, 0);
  v.curtains.clear();
  const auto free = Autopilot::predictFlight(v, 480, -188, 350, 0);
  ASSERT_EQ(held.outcome, Outcome::Lands);
  ASSERT_EQ(free.outcome, Outcome::Lands);
  EXPECT_LT(held.x, free.x - 5);
}

}  // namespace
