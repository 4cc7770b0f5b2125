// Riders on the real generated course: demo riders on the title course ride,
// run out of road, crash and leave; the race's rival jumps what the course
// builds; a disposed manager leaves nothing running.
#include <gtest/gtest.h>

#include "RiderTestKit.h"
#include "course/CourseManager.h"
#include "engine/platform/Platform.h"
#include "progress/SaveData.h"
#include "race/CharaManager.h"

using ridertest::EngineAtFps;

namespace {

// Runs riders on a course built by the real CourseManager, at 60 fps. The EngineAtFps base is
// constructed first and destroyed last, so the engine is up for as long as the physics world,
// course and riders exist.
struct CourseRig : EngineAtFps {
  engine::physics::World physics;
  WorldGroupPtr world;
  std::unique_ptr<CourseManager> course;
  std::unique_ptr<CourseLink> link;
  std::unique_ptr<CharaManager> manager;

  CourseRig(const std::string& mode, float worldY) : EngineAtFps(60) {
    SaveData::init();
    // A fixed seed, set before the course is created, makes draws from the engine's generator
    // repeat from run to run.
    engine::seedRandom(4242);
    physics.setGravity(0, 50);
    physics.start();
    world = WorldGroup::create(nullptr, &physics);
    world->setY(worldY);
    course = CourseManager::create(mode, world);
    course->createRoad(640, 0);
    course->start();
    link = std::make_unique<CourseLink>(*course);
    RiderEnv env = defaultRiderEnv();
    env.playSE = [](const std::string&, int) {};
    env.stopLoopSE = [](const std::string&) {};
    manager = std::make_unique<CharaManager>(std::move(env));
  }
  ~CourseRig() {
    // The riders go first because they were given the link, which is built on the course; the
    // world group they all sit in is removed last.
    manager.reset();
    course.reset();
    world->removeSelf();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::runLogicFrame();
  }
};

TEST(RidersOnCourse, DemoRidersRideTheTitleCourseUntilItRunsOut) {
  CourseRig rig("title", 750);
  int crashes = 0;
  auto demo = rig.manager->spawnDemoRider(*rig.world, *rig.link, [&](const RiderReport& r) {
    EXPECT_EQ(r.charaType, CharaType::Cpu);
    ++crashes;
  });
  const float x0 = demo->x();
  float furthest = x0;
  // At most 3600 frames, one minute of game time; the first report ends the ride early.
  for (int i = 0; i < 60 * 60 && crashes == 0; ++i) {
    rig.frames(1);
    furthest = std::max(furthest, demo->x());
  }
  ASSERT_EQ(crashes, 1);
  EXPECT_GT(furthest - x0, 1000);  // it rode a good way before the road ran out
  // 125 frames: the two seconds a crashed rider stays before it is disposed, plus five to spare.
  rig.frames(2 * 60 + 5);
  EXPECT_TRUE(demo->isDisposed());
  EXPECT_TRUE(rig.manager->riders().empty());
}

TEST(RidersOnCourse, DisposedManagerLeavesNothingRunning) {
  CourseRig rig("run", 650);
  // Counted once the course has started, so the baseline holds the course's own listeners and
  // later differences come from the riders.
  const size_t loops0 = engine::liveFrameListeners();
  auto player = rig.manager->addPlayer(*rig.world, *rig.link, nullptr);
  player->setMaxSpeed(350);
  rig.course->setPlayer(player.get());
  rig.course->setCameraTarget(player.get());
  auto rival = rig.manager->spawnRaceRival(*rig.world, *rig.link, player, nullptr);
  for (int i = 0; i < 5 * 60; ++i) {
    // Over 300 frames this taps seven times, at frames 0, 45 and so on to 270, whether or not each
    // jump is accepted.
    if (i % 45 == 0) player->jump();
    rig.frames(1);
  }
  EXPECT_GT(engine::liveFrameListeners(), loops0);
  ASSERT_EQ(rival->probes().size(), 21u);
  // The course was handed raw pointers, so they are cleared before the player is disposed and
  // further frames run.
  rig.course->setPlayer(nullptr);
  rig.course->setCameraTarget(nullptr);
  rig.manager->dispose();
  EXPECT_EQ(engine::liveFrameListeners(), loops0);
  EXPECT_TRUE(player->ball()->isRemoved());
  EXPECT_EQ(player->ball()->body(), nullptr);
  EXPECT_EQ(player->picture()->body(), nullptr);
  EXPECT_TRUE(rival->ball()->isRemoved());
  rig.frames(10);  // nothing left calls back into the riders
}

}  // namespace
