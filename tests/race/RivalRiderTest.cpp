// Rivals: probes and jump wishes, the rubber band, stomps both ways, the pot
// crash, crash and dispose, the race's rival and the title's demo riders.
#include <gtest/gtest.h>

#include "RiderTestKit.h"
#include "race/RivalRider.h"

using ridertest::RiderRig;

namespace {

// Any probe: the wish does not depend on which one touched.
void probeTouches(RivalRider& rival, int, const engine::DisplayPtr& other) {
  rival.onProbeTouch(*other);
}

class RivalRiderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.addGround();
    rig.addPlayer(350);
    ASSERT_TRUE(rig.settle(*rig.player));
  }
  std::shared_ptr<RivalRider> addRival(float x, float y) {
    return rig.manager->addEnemy(CharaType::Enemy, *rig.world, rig.course, x, y, 3000, rig.player,
                                 [this](const RiderReport& r) { rivalReports.push_back(r); });
  }
  RiderRig rig;
  std::vector<RiderReport> rivalReports;
};

TEST_F(RivalRiderTest, OneJumpWishPerWallWhateverTheProbes) {
  auto rival = addRival(-200, -10);
  ASSERT_TRUE(rig.settle(*rival));
  auto wall = rig.addThing(Attr::Wall);
  bodyAttr(wall.get())->id = 7;
  probeTouches(*rival, 3, wall);
  probeTouches(*rival, 4, wall);
  EXPECT_TRUE(rival->isJumpWanted());
  EXPECT_EQ(rival->lastWallId(), 7);
  rig.frames(1);
  EXPECT_FALSE(rival->isJumpWanted());
  EXPECT_EQ(rival->jumpCount(), 1);
  rig.ms(100);
  probeTouches(*rival, 5, wall);
  EXPECT_FALSE(rival->isJumpWanted());  // the same wall again
  auto cliff = rig.addThing(Attr::Cliff, Attr2::Last);
  bodyAttr(cliff.get())->id = 8;
  probeTouches(*rival, 5, cliff);
  EXPECT_TRUE(rival->isJumpWanted());
  auto ground = rig.addThing(Attr::Ground, Attr2::Normal);
  bodyAttr(ground.get())->id = 9;
  rig.frames(1);
  probeTouches(*rival, 6, ground);
  EXPECT_FALSE(rival->isJumpWanted());  // ground never asks for a jump
}

TEST_F(RivalRiderTest, ProbesFanOutAheadAtADistanceGrowingWithSpeed) {
  auto rival = addRival(-200, -10);
  rival->setMaxSpeed(400);
  ASSERT_TRUE(rig.settle(*rival));
  rig.frames(10);
  const auto v = rival->velocity();
  const float r = 20 + std::fabs(v.x - 100) / 10;
  // Probe 1 sits straight above for motion to the right, probe 10 in front.
  const auto& first = rival->probes()[0];
  const auto& front = rival->probes()[9];
  EXPECT_NEAR(first.x, rival->x(), 10);
  EXPECT_LT(first.y, rival->y() - r + 8);
  EXPECT_GT(front.x, rival->x() + r - 8);
}

TEST_F(RivalRiderTest, ApproachingAWallItJumpsBeforeTheBallTouches) {
  auto rival = addRival(1700, -10);
  rival->setMaxSpeed(300);
  ASSERT_TRUE(rig.settle(*rival));
  rig.addBox(Attr::Wall, Attr2::Normal, 2000, -40, 20, 40, 21);
  float xAtJump = 1e9f;
  for (int i = 0; i < 2 * engine::fps(); ++i) {
    rig.frames(1);
    if (rival->jumpCount() > 0) {
      xAtJump = rival->x();
      break;
    }
  }
  EXPECT_EQ(rival->lastWallId(), 21);
  EXPECT_LT(xAtJump, 2000 - RivalRider::BALL_RADIUS);
}

TEST_F(RivalRiderTest, RubberBandFollowsWhoIsAhead) {
  auto rival = addRival(rig.player->x() - 200, -10);
  rival->setMaxSpeed(rig.player->maxSpeed() + 50);
  ASSERT_TRUE(rig.settle(*rival));
  EXPECT_FLOAT_EQ(rival->maxSpeed(), 400);  // behind: no change
  rival->ball()->setPosition(rig.player->x() + 100, rival->y());
  rig.frames(1);
  EXPECT_FLOAT_EQ(rival->maxSpeed(), 300);
  rig.player->setMaxSpeed(360);
  rig.frames(1);
  EXPECT_FLOAT_EQ(rival->maxSpeed(), 300);  // only recomputed on passing
  rival->ball()->setPosition(rig.player->x() - 100, rival->y());
  rig.frames(1);
  EXPECT_FLOAT_EQ(rival->maxSpeed(), 410);
}

TEST_F(RivalRiderTest, TouchingThePotCarrierCrashesTheRival) {
  auto box = rig.addBox(Attr::Item, Attr2::None, 500, -500, 20, 20);
  bodyAttr(box.get())->item = "db";
  RiderRig::began(*rig.player, box);
  rig.frames(1);
  ASSERT_EQ(rig.player->playerModel(), "db");
  auto rival = addRival(rig.player->x() - 300, -10);
  RiderRig::post(*rival, rig.player->ball(), 0.2f);  // from the side, softly
  rig.frames(1);
  EXPECT_TRUE(rival->isGameover());
  ASSERT_EQ(rivalReports.size(), 1u);
  EXPECT_EQ(rivalReports[0].action, RiderAction::Gameover);
  EXPECT_EQ(rivalReports[0].charaType, CharaType::Enemy);
  EXPECT_TRUE(rival->ball()->body()->isSensor());
}

TEST_F(RivalRiderTest, CrashedRivalIsDisposedTwoSecondsLater) {
  const size_t bodies0 = rig.world->physicsWorld->bodyCount();
  auto rival = addRival(-300, -10);
  rival->gameover();
  EXPECT_EQ(rig.manager->liveEnemy(), nullptr);
  rig.ms(1900);
  EXPECT_FALSE(rival->isDisposed());
  rig.ms(200);
  EXPECT_TRUE(rival->isDisposed());
  EXPECT_TRUE(rival->ball()->isRemoved());
  EXPECT_EQ(rig.world->physicsWorld->bodyCount(), bodies0);  // ball and picture gone, no probes left
  EXPECT_EQ(rig.manager->riders().size(), 1u);               // only the player is left
}

TEST_F(RivalRiderTest, RivalStompingThePlayerKnocksItBack) {
  auto rival = addRival(rig.player->x() + 300, rig.player->y() - 30);
  rig.frames(1);
  rig.sounds.clear();
  rival->ball()->setPosition(rig.player->x(), rig.player->y() - 20);
  RiderRig::post(*rival, rig.player->ball(), 2);
  rig.frames(1);
  EXPECT_EQ(rig.sounds, std::vector<std::string>{"hit"});
  EXPECT_EQ(rig.course.excites.back(), -10);
  EXPECT_NEAR(rig.player->picture()->body()->angularVelocity(), -1500, 1);
  EXPECT_LT(rival->velocity().y, 0);
  EXPECT_FALSE(rig.player->isGameover());  // the speed floor brings it back
}

TEST_F(RivalRiderTest, RaceRivalEntersBehindAndFaster) {
  auto rival = rig.manager->spawnRaceRival(*rig.world, rig.course, rig.player, nullptr);
  ASSERT_TRUE(rival);
  EXPECT_EQ(rival->charaType(), CharaType::Enemy);
  EXPECT_NEAR(rival->x(), rig.world->charaLayer->contentToLocal(-30, 0).x, 0.01);
  EXPECT_NEAR(rival->y(), rig.player->y() - 50, 0.01);
  EXPECT_FLOAT_EQ(rival->maxSpeed(), 400);
  EXPECT_FLOAT_EQ(rival->minSpin(), 3000);
  EXPECT_EQ(rig.manager->liveEnemy(), rival);
}

TEST(DemoRiders, DemoRiderNearTheEndOfTheCourseFallsOutAndCrashes) {
  RiderRig rig;
  rig.addGround(-2000, 2000);
  rig.world->setPosition(0, 660);  // screen y 650 is just above the road
  std::vector<RiderReport> reports;
  auto demo = rig.manager->spawnDemoRider(*rig.world, rig.course, [&](const RiderReport& r) { reports.push_back(r); });
  EXPECT_EQ(demo->charaType(), CharaType::Cpu);
  EXPECT_FLOAT_EQ(demo->maxSpeed(), 400);
  EXPECT_GE(demo->minSpin(), 1001);
  EXPECT_LE(demo->minSpin(), 1500);
  // The built course ends where the ground does; ride towards it.
  for (int i = 0; i < 20 * engine::fps() && reports.empty(); ++i) rig.frames(1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].charaType, CharaType::Cpu);
  EXPECT_GT(demo->y(), 1000);
}

TEST(DemoRiders, TheCoursesRoadEndIsTheEdgeADemoRiderFallsOutAt) {
  RiderRig rig;
  // Ground and world content run far beyond the road end the course reports.
  rig.addGround(-2000, 20000);
  rig.world->setPosition(0, 660);
  rig.course.roadEnd = 1000;
  std::vector<RiderReport> reports;
  auto demo = rig.manager->spawnDemoRider(*rig.world, rig.course, [&](const RiderReport& r) { reports.push_back(r); });
  float lastX = demo->x();
  for (int i = 0; i < 20 * engine::fps() && reports.empty(); ++i) {
    lastX = demo->x();
    rig.frames(1);
  }
  ASSERT_EQ(reports.size(), 1u);
  // The step that dropped it saw its left edge (radius 10) just past 300
  // short of the road end; a frame earlier it was not yet there.
  EXPECT_GT(lastX, 710);
  EXPECT_LT(lastX, 710 + 400.0f / static_cast<float>(engine::fps()) + 2);
}

}  // namespace

namespace {

TEST(RivalLedge, RivalOffALedgeKeepsItsSpinAndRubberBand) {
  RiderRig rig;
  rig.addPlayer(350);
  auto rival = rig.manager->addEnemy(CharaType::Enemy, *rig.world, rig.course, -200, -10, 3000, rig.player, nullptr);
  rival->setMaxSpeed(400);
  auto ledge = rig.addThing(Attr::Ground, Attr2::Normal);
  bodyAttr(ledge.get())->id = 3;
  RiderRig::began(*rival, ledge);
  rig.frames(1);
  ASSERT_TRUE(rival->isGrounded());
  RiderRig::ended(*rival, ledge);
  rig.frames(1);
  EXPECT_TRUE(rival->isGrounded());  // rivals keep riding on air
  EXPECT_GE(rival->spinRate(), 2999);
  rival->ball()->setPosition(rig.player->x() + 50, rival->y());
  rig.frames(1);
  EXPECT_FLOAT_EQ(rival->maxSpeed(), 300);
}

TEST(RivalStomped, StompedRivalSpinsForOneSecondThenSettles) {
  RiderRig rig;
  rig.addBox(Attr::Ground, Attr2::Normal, -1000, 40, 20000, 20, 1);
  rig.addPlayer(350);
  auto rival = rig.manager->addEnemy(CharaType::Enemy, *rig.world, rig.course, 0, 30, 3000, rig.player, nullptr);
  rig.frames(1);
  RiderRig::post(*rig.player, rival->ball(), 2);
  rig.frames(1);
  EXPECT_NEAR(rival->picture()->body()->angularVelocity(), -1500, 1);
  rig.ms(1100);
  EXPECT_NEAR(rival->picture()->body()->angularVelocity(), 0, 1e-3);
  // Free spin is over: on the ground the picture follows the motion again.
  ASSERT_TRUE(rival->isGrounded());
  const auto v = rival->velocity();
  EXPECT_NEAR(rival->picture()->rotation(), std::atan2(v.y, v.x) * 180 / 3.14159265f, 2);
}

}  // namespace
