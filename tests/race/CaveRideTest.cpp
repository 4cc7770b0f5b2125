// The player's rider in a cave built by the course: the rock above the
// ceiling line is solid, a hole's ceiling keeps its clearance above the higher
// rim, and no hanging trap can hold the rider against the ceiling.
#include <gtest/gtest.h>

#include "RiderTestKit.h"
#include "course/CourseManager.h"
#include "course/CourseState.h"
#include "progress/SaveData.h"

namespace {

struct CaveRig : ridertest::RiderRig {
  std::unique_ptr<CourseManager> course;

  CaveRig() : RiderRig(60) {
    SaveData::init();
    course = CourseManager::create("run", world);
    // Traps stay up and the first art is used: every draw takes its top end.
    st().draw = [](int64_t, int64_t b) { return b; };
    st().cursorX = -300;
    course->createRoad(700, 0);  // road from x -300 to 400 at y 0
  }
  ~CaveRig() { course.reset(); }
  CourseState& st() { return course->state(); }
  void caveOn() {
    st().caveMode = true;
    st().section = ItemSection{"cave", 250, std::nullopt, 100000};
  }
  // Rides until the rider passes x or crashes, tapping once where tapAt says.
  bool rideTo(float x, float tapAt = 1e9f, int maxFrames = 600) {
    bool tapped = false;
    for (int i = 0; i < maxFrames && !player->isGameover(); ++i) {
      if (!tapped && player->x() >= tapAt) {
        player->jump();
        tapped = true;
      }
      frames(1);
      if (player->x() >= x) return true;
    }
    return false;
  }
};

TEST(CaveRide, NoRiderGetsAboveTheCeiling) {
  // A rider that comes in above the mouth meets the rock face and goes no
  // further above the line; before, it landed on the ceiling and rode along
  // inside the black, or clung to the rock's flank. A later cave finds the
  // ceiling still open from the last one and may begin with a step; its
  // mouth is a rock face all the same.
  struct Case {
    float above;
    bool laterCaveWithAStep;
  };
  for (const Case c : {Case{40, false}, Case{400, false}, Case{1500, false}, Case{400, true}}) {
    SCOPED_TRACE(testing::Message() << c.above << (c.laterCaveWithAStep ? " later cave" : ""));
    CaveRig rig;
    rig.caveOn();
    float line = -200;
    if (c.laterCaveWithAStep) {
      rig.st().ceilingOpen = true;
      rig.course->createRoad(0, -30);
      line = -230;
    }
    for (int i = 0; i < 8; ++i) rig.course->createRoad(100, 0);  // ceiling from x 400
    PlayerRider& p = rig.addPlayer(350);
    p.ball()->setPosition(300, line - c.above);
    p.setVelocity(350, 0);
    float highestInside = 1e9f;
    for (int i = 0; i < 240 && !p.isGameover(); ++i) {
      rig.frames(1);
      if (p.x() > 420) highestInside = std::min(highestInside, p.y());
    }
    EXPECT_GT(highestInside, line) << "above the ceiling line past the mouth";
    // Nor does it cling to the rock's flank until the no-progress rule ends it.
    EXPECT_FALSE(p.isPinned()) << "held at " << p.x() << ", " << p.y();
  }
}

TEST(CaveRide, TheStepSequencesCurtainNoLongerTraps) {
  // Step: a hole 150 wide whose far rim is 280 lower, then S(150, 10), at
  // speed 500. Before, the far ceiling hung down to 80 below the approach at
  // the far rim: not tapping, and any tap in the last 0.2 s, hit it.
  const float edge = 600;
  struct Case {
    const char* name;
    float tapAt;
  };
  const Case cases[] = {
      {"no tap", 1e9f}, {"at the edge", edge - 8}, {"0.1 s before", edge - 50}, {"0.2 s before", edge - 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaveRig rig;
    rig.caveOn();
    rig.course->createRoad(200, 0);  // ceiling from x 400, the edge at 600
    course::makeHole(rig.st(), 150, 280);
    rig.course->createRoad(150, 10);
    rig.course->createRoad(400, 0);
    PlayerRider& p = rig.addPlayer(500);
    p.ball()->setPosition(300, -13);
    p.setVelocity(470, 0);
    ASSERT_TRUE(rig.settle(p));
    EXPECT_TRUE(rig.rideTo(1000, c.tapAt)) << "crashed at x " << p.x();
    EXPECT_FALSE(p.isGameover());
  }
}

TEST(CaveRide, HoleCeilingKeepsItsClearanceOverTheHigherRim) {
  struct Case {
    const char* name;
    float farDy;
    float bridgeY;  // the bridging piece's line
  };
  const Case cases[] = {{"far rim lower", 280, -200}, {"far rim higher", -30, -230}, {"level", 0, -200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaveRig rig;
    rig.caveOn();
    rig.course->createRoad(200, 0);
    course::makeHole(rig.st(), 150, c.farDy);
    rig.course->createRoad(150, 10);
    rig.course->createRoad(100, 0);
    const BodyAttr* bridge = nullptr;
    float lowestOverHole = -1e9f;  // lowest point of any ceiling piece over the hole and the 150 after it
    for (const auto& piece : rig.st().ceilings) {
      const BodyAttr& a = *bodyAttr(piece.get());
      if (a.attr == Attr::Ground && a.x1 == 600 && a.x2 == 750) bridge = &a;
      if (a.attr == Attr::Cliff) {
        const engine::Bounds b = piece->contentBounds();
        if (b.xMin > 605 && b.xMax <= 910) lowestOverHole = std::max(lowestOverHole, b.yMax);
      } else if (std::max(a.x1, a.x2) > 600 && std::min(a.x1, a.x2) < 900) {
        lowestOverHole = std::max(lowestOverHole, std::max(a.y1, a.y2));
      }
    }
    ASSERT_NE(bridge, nullptr);
    EXPECT_FLOAT_EQ(bridge->y1, c.bridgeY);
    // Over the hole and the first piece past it nothing hangs lower than 200
    // above the higher rim.
    EXPECT_LE(lowestOverHole, std::min(0.0f, c.farDy) - 200 + 10 + 0.5f);
  }
}

TEST(CaveRide, AHangingTrapCannotHoldTheRiderAgainstTheCeiling) {
  // A rider pressed up into the corner of the ceiling and a trap that stays
  // up. Before, the spin the ground rule keeps up climbed it into the corner
  // and the speed floor held it there until the no-progress rule ended the run.
  CaveRig rig;
  rig.caveOn();
  rig.course->createRoad(200, 0);  // ceiling 400..600 at y -200, its trap at x 500
  rig.course->createRoad(300, 0);
  ASSERT_FALSE(rig.st().objects.empty());
  const auto trap = rig.st().objects.front().obj;
  ASSERT_TRUE(bodyAttr(trap.get())->isTrap);
  ASSERT_NE(bodyAttr(trap.get())->attr2, Attr2::Drop);
  PlayerRider& p = rig.addPlayer(350);
  p.ball()->setPosition(480, -188);
  p.setVelocity(320, -200);
  EXPECT_TRUE(rig.rideTo(700, 1e9f, 120)) << "held at x " << p.x() << ", y " << p.y();
  EXPECT_FALSE(p.isGameover());
}

}  // namespace
