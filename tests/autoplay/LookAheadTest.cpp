// The autopilot's look ahead: a ride in the sandbox keeps step with the live
// rider under the same taps, a ride ends where a run would (or where no plan
// should go), and the pilot built on it gets a rider over holes, steps and
// walls, under a roof too, at both frame rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../race/RiderTestKit.h"
#include "autoplay/LookAhead.h"
#include "core/Registries.h"

using ridertest::RiderRig;

namespace {

LookAhead::RiderRules rulesNow(RiderRig& rig, int framesSinceJump = 1000) {
  return LookAhead::rulesOf(*rig.player, rig.manager->forceScale(), false, rig.course.getCameraLimitY() + 350,
                            framesSinceJump);
}

void capture(LookAhead::Probe& probe, RiderRig& rig, float ahead = 1400, int framesSinceJump = 1000) {
  const float x = rig.player->x();
  probe.capture(rig.physics, *rig.player->ballBody(), rulesNow(rig, framesSinceJump), x - 60, x + ahead, {});
}

// A course the way the road builder makes one: ground strips, the face of a
// rising step as a wall, the far side of a hole as a cliff.
struct Course {
  RiderRig& rig;
  void ground(float x0, float x1, float top) { rig.addBox(Attr::Ground, Attr2::Normal, x0, top, x1 - x0, 400); }
  void step(float x, float from, float to) {  // a rise at x from one top to a higher one
    rig.addBox(Attr::Wall, Attr2::None, x - 2, to, 2, from - to);
  }
  void hole(float x0, float x1, float top) {  // ground on both sides at `top`
    rig.addBox(Attr::Cliff, Attr2::Last, x0 - 2, top, 2, 400);
    rig.addBox(Attr::Cliff, Attr2::None, x1, top, 2, 400);
  }
  void roof(float x0, float x1, float line) { rig.addBox(Attr::Ground, Attr2::Normal, x0, line - 400, x1 - x0, 400); }
};

}  // namespace

TEST(LookAhead, ARideKeepsStepWithTheLiveRiderUnderTheSameTaps) {
  for (int fps : {60, 30}) {
    SCOPED_TRACE(fps);
    RiderRig rig(fps);
    Course c{rig};
    c.ground(-1000, 400, 0);
    c.hole(400, 520, 0);
    c.ground(520, 3000, -30);
    c.step(520, 0, -30);
    PlayerRider& p = rig.addPlayer();
    ASSERT_TRUE(rig.settle(p));

    // Taps at the autopilot's moment in the frame: after the rider's step.
    const std::vector<int> taps{fps * 11 / 10, fps * 14 / 10};  // off the edge, and again at the top
    LookAhead::Probe probe;
    LookAhead::Ride ride;
    int frame = -1;
    std::vector<LookAhead::Frame> live;
    LoopManager loops;
    loops.add([&] {
      if (frame < 0) {
        capture(probe, rig);
        ride = probe.ride(taps, 2 * fps);
      } else {
        const engine::Vec2 v = p.velocity();
        live.push_back({p.x(), p.y(), v.x, v.y});
      }
      ++frame;
      if (std::find(taps.begin(), taps.end(), frame) != taps.end()) p.jump();
    });
    rig.frames(2 * fps + 1);
    ASSERT_EQ(ride.frames, 2 * fps) << "death " << ride.deathFrame << " at " << ride.path.back().x << ","
                                    << ride.path.back().y << " from " << live.front().x;
    EXPECT_TRUE(ride.survives);
    EXPECT_FALSE(p.isGameover());
    ASSERT_EQ(live.size(), ride.path.size());
    for (size_t i = 0; i < live.size(); ++i) {
      ASSERT_NEAR(ride.path[i].x, live[i].x, 0.01) << "frame " << i;
      ASSERT_NEAR(ride.path[i].y, live[i].y, 0.01) << "frame " << i;
      ASSERT_NEAR(ride.path[i].vy, live[i].vy, 0.1) << "frame " << i;
    }
    EXPECT_GT(live.back().x, 600) << "over the hole and up the step";
    EXPECT_LT(live.back().y, -30);
  }
}

namespace {

// Rides taps (frames from the capture, the first a jump from the ground;
// `afterLanding` more counted from the frame in which that jump has landed)
// live and in the sandbox captured at frame 0, and gives both paths.
struct TwoRides {
  std::vector<LookAhead::Frame> live, sandbox;
  int landingCount = -1;  // the live rider's after the last tap
};
TwoRides rideBoth(int fps, std::vector<int> taps, int landedAt = -1, std::vector<int> afterLanding = {}) {
  RiderRig rig(fps);
  rig.addGround();
  PlayerRider& p = rig.addPlayer();
  EXPECT_TRUE(rig.settle(p));
  rig.ms(500);
  for (int t : afterLanding) taps.push_back(landedAt + t);
  std::sort(taps.begin(), taps.end());
  TwoRides out;
  LookAhead::Probe probe;
  int frame = -1;
  const int length = 2 * fps;
  LoopManager loops;
  loops.add([&] {
    if (frame < 0) {
      capture(probe, rig);
      out.sandbox = probe.ride(taps, length).path;
    } else {
      const engine::Vec2 v = p.velocity();
      out.live.push_back({p.x(), p.y(), v.x, v.y});
    }
    ++frame;
    if (std::find(taps.begin(), taps.end(), frame) != taps.end()) p.jump();
  });
  rig.frames(length + 1);
  out.landingCount = p.landingCount();
  return out;
}

// The frame (counted as the taps are) whose rider step saw the landing of
// a jump tapped at `tap`: live[i] is the ball after that step of frame i + 1.
int landingFrame(int fps, int tap) {
  const TwoRides r = rideBoth(fps, {tap});
  for (size_t i = 1; i < r.live.size(); ++i)
    if (static_cast<int>(i) > tap && r.live[i - 1].vy > 0 && r.live[i].vy <= 0.5f) return static_cast<int>(i) + 1;
  return -1;
}

}  // namespace

// The planner judges the jump lock and the landing window by game time, as
// the rider does for a tap at the autopilot's moment in the frame (after
// the timers), so its plans hold at 30 and at 60 fps alike: a second tap 33,
// 50 or 67 ms after the first, and a jump 133, 150 or 167 ms after a
// landing, ride the same in the sandbox as live.
TEST(LookAhead, ARideJudgesTheJumpLockAndTheLandingWindowByGameTime) {
  struct Case {
    int fps;
    int ms;
    bool afterLanding;
  };
  const Case cases[] = {{60, 33, false}, {60, 50, false}, {60, 67, false}, {30, 33, false}, {30, 67, false},
                        {60, 133, true}, {60, 150, true}, {60, 167, true}, {30, 133, true}, {30, 167, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.ms << " ms" << (c.afterLanding ? " after landing" : ""));
    const int first = c.fps / 10;
    const int gap = static_cast<int>(std::lround(c.ms * c.fps / 1000.0));
    TwoRides r;
    if (c.afterLanding) {
      const int landed = landingFrame(c.fps, first);
      ASSERT_GT(landed, first);
      r = rideBoth(c.fps, {first}, landed, {gap});
      // At 150 ms the window's timer has just run.
      EXPECT_EQ(r.landingCount, c.ms < 150 ? 1 : 0);
    } else {
      r = rideBoth(c.fps, {first, first + gap});
    }
    ASSERT_EQ(r.live.size(), r.sandbox.size());
    for (size_t i = 0; i < r.live.size(); ++i) {
      ASSERT_NEAR(r.sandbox[i].y, r.live[i].y, 0.01) << "frame " << i;
      ASSERT_NEAR(r.sandbox[i].vy, r.live[i].vy, 0.1) << "frame " << i;
    }
  }
}

TEST(LookAhead, ARideEndsWhereARunWouldOrWhereNoPlanShouldGo) {
  struct Case {
    const char* what;
    void (*build)(Course&);
    bool survives;
  };
  const Case cases[] = {
      {"open road", [](Course& c) { c.ground(-1000, 5000, 0); }, true},
      {"a hole to fall down",
       [](Course& c) {
         c.ground(-1000, 300, 0);
         c.hole(300, 600, 0);
         c.ground(600, 5000, 0);
       },
       false},
      {"a wall to run into",
       [](Course& c) {
         c.ground(-1000, 5000, 0);
         c.step(300, 0, -80);
         c.ground(300, 5000, -80);
       },
       false},
      {"a rock on the road",
       [](Course& c) {
         c.ground(-1000, 5000, 0);
         c.rig.addBox(Attr::Ground, Attr2::Rockfall, 300, -40, 40, 40);
       },
       false},
      {"a block rolled into face first",
       [](Course& c) {
         c.ground(-1000, 5000, 0);
         c.rig.addBox(Attr::Ground, Attr2::Normal, 300, -60, 40, 60);
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RiderRig rig(60);
    Course c{rig};
    k.build(c);
    PlayerRider& p = rig.addPlayer();
    ASSERT_TRUE(rig.settle(p));
    LookAhead::Probe probe;
    capture(probe, rig);
    const LookAhead::Ride r = probe.ride({}, 120);
    EXPECT_EQ(r.survives, k.survives);
    EXPECT_EQ(r.deathFrame >= 0, !k.survives);
    if (!k.survives) {
      EXPECT_EQ(r.frames, r.deathFrame) << "the ride stops there";
    }
  }
}

TEST(LookAhead, ARideLeavingTheBuiltStretchEndsThereAlive) {
  RiderRig rig(60);
  Course c{rig};
  c.ground(-1000, 500, 0);  // nothing built beyond 500 yet
  PlayerRider& p = rig.addPlayer();
  ASSERT_TRUE(rig.settle(p));
  LookAhead::Probe probe;
  capture(probe, rig, 450 - p.x());
  const LookAhead::Ride r = probe.ride({}, 300);
  EXPECT_TRUE(r.survives);
  EXPECT_LT(r.frames, 300);
  EXPECT_GT(r.path.back().x, 450);
}

TEST(LookAhead, ThePilotRidesHolesStepsAndWallsAtBothFrameRates) {
  struct Case {
    const char* what;
    void (*build)(Course&);
  };
  const Case cases[] = {
      {"a wide hole",
       [](Course& c) {
         c.ground(-1000, 500, 0);
         c.hole(500, 680, 0);
         c.ground(680, 5000, 0);
       }},
      {"a step too high to roll up",
       [](Course& c) {
         c.ground(-1000, 500, 0);
         c.step(500, 0, -40);
         c.ground(500, 5000, -40);
       }},
      {"a wall that takes both jumps",
       [](Course& c) {
         c.ground(-1000, 600, 0);
         c.step(600, 0, -110);
         c.ground(600, 5000, -110);
       }},
      {"a hole and a step under a low roof",
       [](Course& c) {
         c.ground(-1000, 500, 0);
         c.hole(500, 620, 0);
         c.ground(620, 5000, -20);
         c.step(620, 0, -20);
         c.roof(-1000, 5000, -90);
       }},
  };
  for (int fps : {60, 30}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + " at " + std::to_string(fps));
      RiderRig rig(fps);
      Course c{rig};
      k.build(c);
      PlayerRider& p = rig.addPlayer();
      ASSERT_TRUE(rig.settle(p));
      LookAhead::Pilot pilot;
      int frame = 0, lastJump = -1000, taps = 0;
      LoopManager loops;
      loops.add([&] {
        if (p.isGameover()) return;
        ++frame;
        const engine::Vec2 v = p.velocity();
        const bool tap = pilot.decide(frame, {p.x(), p.y(), v.x, v.y}, static_cast<float>(fps),
                                      [&](LookAhead::Probe& probe) { capture(probe, rig, 1400, frame - lastJump); });
        if (tap && p.jump().jumped) {
          lastJump = frame;
          ++taps;
        }
      });
      rig.frames(4 * fps);
      EXPECT_FALSE(p.isGameover());
      EXPECT_GT(p.x(), 1000);
      EXPECT_GT(taps, 0);
    }
  }
}

TEST(LookAhead, ThePilotKeepsToAPlanAndRidesAgainOnlyNowAndThen) {
  RiderRig rig(60);
  Course c{rig};
  c.ground(-1000, 20000, 0);
  PlayerRider& p = rig.addPlayer();
  ASSERT_TRUE(rig.settle(p));
  LookAhead::Pilot::Settings s;
  LookAhead::Pilot pilot(s);
  int frame = 0, captures = 0;
  bool tapped = false;
  LoopManager loops;
  loops.add([&] {
    ++frame;
    const engine::Vec2 v = p.velocity();
    tapped |= pilot.decide(frame, {p.x(), p.y(), v.x, v.y}, 60, [&](LookAhead::Probe& probe) {
      ++captures;
      capture(probe, rig);
    });
  });
  rig.frames(120);
  EXPECT_FALSE(tapped) << "nothing on an open road needs a tap";
  // Once every recheck (0.2 s), not every frame.
  EXPECT_EQ(captures, 120 / 12);
  EXPECT_EQ(pilot.rides(), captures);
}

// The pilot's work a frame is bounded; a search that needs more goes on in
// the next frames and still finds the way. Without a bound every search ends
// in the frame it began, as the pilot always did.
TEST(LookAhead, ASearchOverItsBudgetGoesOnOverFramesAndStillGetsOver) {
  struct Case {
    const char* what;
    int workPerFrame;  // 1: one ride a frame
    bool carried;      // some search goes on into a later frame
  };
  const Case cases[] = {{"one ride a frame", 1, true}, {"no bound", 1 << 30, false}};
  for (int fps : {60, 30}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + " at " + std::to_string(fps));
      RiderRig rig(fps);
      Course c{rig};
      c.ground(-1000, 500, 0);
      c.hole(500, 680, 0);
      c.ground(680, 1100, 0);
      c.step(1100, 0, -40);
      c.ground(1100, 5000, -40);
      PlayerRider& p = rig.addPlayer();
      ASSERT_TRUE(rig.settle(p));
      LookAhead::Pilot::Settings s;
      s.workPerFrame = k.workPerFrame;
      LookAhead::Pilot pilot(s);
      int frame = 0, lastJump = -1000, mostRides = 0;
      bool carried = false;
      LoopManager loops;
      loops.add([&] {
        if (p.isGameover()) return;
        ++frame;
        const int before = pilot.rides();
        const engine::Vec2 v = p.velocity();
        const bool tap = pilot.decide(frame, {p.x(), p.y(), v.x, v.y}, static_cast<float>(fps),
                                      [&](LookAhead::Probe& probe) { capture(probe, rig, 1400, frame - lastJump); });
        if (tap && p.jump().jumped) lastJump = frame;
        mostRides = std::max(mostRides, pilot.rides() - before);
        carried |= pilot.searching();
      });
      rig.frames(4 * fps);
      EXPECT_FALSE(p.isGameover());
      EXPECT_GT(p.x(), 1200);
      EXPECT_EQ(carried, k.carried);
      if (k.workPerFrame == 1) {
        EXPECT_EQ(mostRides, 1);
      } else {
        EXPECT_GT(mostRides, 1) << "the searches took several rides in one frame";
      }
    }
  }
}
