#include <algorithm>
#include <cstdio>
#include <set>

#include "CourseFixture.h"
#include "core/RunState.h"
#include "core/SystemUtility.h"

namespace {

using CourseRun = CourseFixture;

TEST_F(CourseRun, RunPast6000MetresWithoutGrowth) {
  engine::seedRandom(12345);
  makeCourse();
  course->createRoad(640, 0);
  course->start();
  course->setCameraTarget(rider.get());
  course->setPlayer(rider.get());
  std::set<std::string> kinds;
  long peakObjectsEarly = 0, peakBodiesEarly = 0, peakObjectsLate = 0, peakBodiesLate = 0;
  size_t peakList = 0;
  int frame = 0;
  while (runState().scoreDistance < 6000 && frame < 30 * 60 * 10) {
    rider->ride();
    engine::runLogicFrame();
    ++frame;
    if (st().section) kinds.insert(st().section->kind);
    const long objects = engine::liveDisplayObjects(), bodies = engine::physics::liveBodies();
    if (runState().scoreDistance >= 1000 && runState().scoreDistance < 3000) {
      peakObjectsEarly = std::max(peakObjectsEarly, objects);
      peakBodiesEarly = std::max(peakBodiesEarly, bodies);
    } else if (runState().scoreDistance >= 3000) {
      peakObjectsLate = std::max(peakObjectsLate, objects);
      peakBodiesLate = std::max(peakBodiesLate, bodies);
    }
    peakList = std::max(peakList, st().objects.size() + st().roads.size() + st().ceilings.size());
  }
  ASSERT_GE(runState().scoreDistance, 6000);
  // Everything behind the camera goes: the late window holds no more than the
  // early one did, give or take the mix of patterns.
  EXPECT_LT(peakObjectsLate, peakObjectsEarly * 3 / 2) << "display objects grow with distance";
  EXPECT_LT(peakBodiesLate, peakBodiesEarly * 3 / 2) << "bodies grow with distance";
  EXPECT_LT(peakList, 1500u);
  for (const char* k : {"propeller", "motor", "cave", "rockfall"}) EXPECT_TRUE(kinds.count(k)) << k;
  std::cout << "peaks: objects " << peakObjectsEarly << " / " << peakObjectsLate << ", bodies " << peakBodiesEarly
            << " / " << peakBodiesLate << ", lists " << peakList << "\n";
}

TEST_F(CourseRun, FirstDecisionWaitsForTheZoom) {
  makeCourse();
  course->createRoad(640, 0);
  world->setScale(3);
  world->scale = 3;
  course->start();
  frames(5);
  EXPECT_EQ(st().roads.size(), 1u) << "cursor at screen x 1920: nothing to build";
  world->scale = 1;
  frames(12);
  EXPECT_GT(st().roads.size(), 1u);
}

TEST_F(CourseRun, TitleCourseScrollsWithinItsBandAndWithoutGems) {
  engine::seedRandom(99);
  makeCourse("title");
  course->createRoad(640, 0);
  course->start();
  size_t peakRoads = 0;
  for (int i = 0; i < 30 * 60; ++i) {
    engine::runLogicFrame();
    EXPECT_LE(std::abs(st().cursorY), 200.0f);
    peakRoads = std::max(peakRoads, st().roads.size());
  }
  EXPECT_TRUE(st().objects.empty());
  EXPECT_EQ(st().colorIndex, 0);
  EXPECT_FLOAT_EQ(world->x(), -5.0f * 30 * 60);
  EXPECT_GT(st().cursorX, 5.0f * 30 * 60);
  EXPECT_LT(peakRoads, 200u);
}

TEST_F(CourseRun, DisposeLeavesNothingRunning) {
  const size_t timers0 = engine::liveTimers(), loops0 = engine::liveFrameListeners();
  makeCourse();
  course->createRoad(640, 0);
  course->createBG(&engine::stage());
  course->start();
  course->setPlayer(rider.get());
  course->startBirdAttack();
  course->startRockAttack();
  frames(40);
  EXPECT_GT(engine::liveTimers(), timers0);
  course->dispose();
  EXPECT_EQ(engine::liveFrameListeners(), loops0);
  frames(1);
  EXPECT_EQ(engine::liveTimers(), timers0);
  st().bgGroup->removeSelf();
}

TEST_F(CourseRun, BadModeIsRefused) {
  EXPECT_THROW(CourseManager("race", world), std::invalid_argument);
  EXPECT_THROW(CourseManager("run", nullptr), std::invalid_argument);
}

}  // namespace

namespace {

// What a course has laid out: every segment and object with its place.
struct Layout {
  std::vector<std::string> pieces;
  long largestFrameGrowth = 0;  // bodies gained in one frame, at most
};

Layout rideAndRecord(CourseFixture& f, size_t bodiesPerFrame, int metres) {
  engine::seedRandom(777);
  CourseManager& c = f.makeCourseForTest();
  c.state().bodiesPerFrame = bodiesPerFrame;
  c.createRoad(640, 0);
  c.start();
  c.setCameraTarget(f.standIn());
  c.setPlayer(f.standIn());
  Layout out;
  std::vector<std::string> seen;
  auto describe = [](const engine::DisplayObject& o) {
    const BodyAttr* a = bodyAttr(&o);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s/%s #%d %.2f,%.2f %.2f %s", a ? attrName(a->attr) : "-",
                  a ? attr2Name(a->attr2) : "-", a ? a->id : -1, o.x(), o.y(), o.rotation(),
                  o.body() ? "body" : "none");
    return std::string(buf);
  };
  while (runState().scoreDistance < metres) {
    const long before = static_cast<long>(f.physicsWorld().bodyCount());
    f.standIn()->ride();
    engine::runLogicFrame();
    out.largestFrameGrowth = std::max(out.largestFrameGrowth, static_cast<long>(f.physicsWorld().bodyCount()) - before);
    // Record what is about to scroll away, once it has had time to be built.
    for (const auto& seg : c.state().roads) seen.push_back(describe(*seg));
    for (const auto& o : c.state().objects)
      if (o.kind == ObjKind::Gem || o.kind == ObjKind::Gimmick || o.kind == ObjKind::ItemBox)
        seen.push_back(describe(*o.obj));
  }
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  out.pieces = std::move(seen);
  return out;
}

}  // namespace

TEST(CourseBuildQueue, ASeedLaysTheSameCourseBuiltAFewBodiesAFrame) {
  Layout whole, queued;
  {
    CourseRunHarness h;
    whole = rideAndRecord(h, 0, 1500);
  }
  {
    CourseRunHarness h;
    queued = rideAndRecord(h, CourseState::BODIES_PER_FRAME, 1500);
  }
  // Built whole, one decision can add a stretch of bodies in one frame.
  EXPECT_GT(whole.largestFrameGrowth, static_cast<long>(CourseState::BODIES_PER_FRAME));
  // The fixture runs at 30 fps, where a frame covers twice the road and so
  // builds twice the bodies.
  EXPECT_LE(queued.largestFrameGrowth, static_cast<long>(CourseState::BODIES_PER_FRAME * 2 / SystemUtility::fpsC()));
  // Same pieces at the same places; a piece recorded before its body came
  // appears once without and once with it, so compare those that have one.
  // The ride stops mid-queue: the last few decisions may still wait for
  // their bodies in the queued build, so both are compared up to the
  // farthest piece the two of them had built.
  auto x = [](const std::string& p) { return std::stof(p.substr(p.find(' ', p.find('#')) + 1)); };
  auto withBodies = [](const Layout& l) {
    std::vector<std::string> v;
    for (const auto& p : l.pieces)
      if (p.size() > 4 && p.compare(p.size() - 4, 4, "body") == 0) v.push_back(p);
    return v;
  };
  auto farthest = [&](const std::vector<std::string>& v) {
    float m = 0;
    for (const auto& p : v) m = std::max(m, x(p));
    return m;
  };
  const auto wholeBuilt = withBodies(whole), queuedBuilt = withBodies(queued);
  const float reach = std::min(farthest(wholeBuilt), farthest(queuedBuilt));
  auto upTo = [&](const std::vector<std::string>& v) {
    std::vector<std::string> out;
    for (const auto& p : v)
      if (x(p) <= reach) out.push_back(p);
    return out;
  };
  EXPECT_EQ(upTo(wholeBuilt), upTo(queuedBuilt));
  EXPECT_GT(upTo(queuedBuilt).size(), 200u);
  EXPECT_GT(reach, farthest(wholeBuilt) - 1000) << "the queued build fell far behind";
}

TEST_F(CourseRun, QueuedBodiesAreAllMadeAndAScrolledAwayOneIsSkipped) {
  engine::seedRandom(99);
  makeCourse();
  course->createRoad(640, 0);
  course->start();
  course->setCameraTarget(rider.get());
  course->setPlayer(rider.get());
  while (st().pendingBodies.empty()) {
    rider->ride();
    engine::runLogicFrame();
  }
  // A queued piece swept before its turn: nothing is made for it.
  auto gone = engine::newRect(world->courseLayer.get(), 0, 0, 10, 10);
  st().deferBodies = true;
  course::addBody(st(), *gone, engine::physics::BodyType::Static, engine::physics::ShapeDef::box(10, 10));
  st().deferBodies = false;
  gone->removeSelf();
  for (int i = 0; i < 120 && !st().pendingBodies.empty(); ++i) engine::runLogicFrame();
  EXPECT_TRUE(st().pendingBodies.empty());
  EXPECT_EQ(gone->body(), nullptr);
  for (const auto& seg : st().roads) EXPECT_NE(seg->body(), nullptr);
}
