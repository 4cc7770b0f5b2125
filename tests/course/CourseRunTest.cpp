#include <set>

#include "CourseFixture.h"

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
  while (GameData::scoreDistance < 6000 && frame < 30 * 60 * 10) {
    rider->ride();
    engine::runLogicFrame();
    ++frame;
    if (st().section) kinds.insert(st().section->kind);
    const long objects = engine::liveDisplayObjects(), bodies = engine::physics::liveBodies();
    if (GameData::scoreDistance >= 1000 && GameData::scoreDistance < 3000) {
      peakObjectsEarly = std::max(peakObjectsEarly, objects);
      peakBodiesEarly = std::max(peakBodiesEarly, bodies);
    } else if (GameData::scoreDistance >= 3000) {
      peakObjectsLate = std::max(peakObjectsLate, objects);
      peakBodiesLate = std::max(peakBodiesLate, bodies);
    }
    peakList = std::max(peakList, st().objects.size() + st().roads.size() + st().ceilings.size());
  }
  ASSERT_GE(GameData::scoreDistance, 6000);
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
