// Jumps, the multi-jump window, the landing streak, the star state and the
// sound routine of the player's rider.
#include <gtest/gtest.h>

#include "RiderTestKit.h"
#include "core/SkillList.h"
#include "engine/platform/Haptics.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "race/PlayerRider.h"

using ridertest::RiderRig;

namespace {

// Vertical speed one frame after a jump of force f (x k), from rest in y.
float expectedJumpVy(RiderRig& rig, float f) {
  const float m = rig.player->ball()->body()->mass();
  const float k = rig.manager->forceScale();
  const float g = rig.physics.gravity().y;
  // The jump's one-step force as the rider chooses it (for the same rise at
  // every frame rate), then that step's gravity.
  const float fps = static_cast<float>(engine::fps());
  const float push = PlayerRider::jumpStepForce(f, k, engine::fps(), m, g);
  // Force divided by fps x mass is the speed gained in one step, in metres a second;
  // POINTS_PER_METRE turns it into the points a second that velocity() gives. Gravity pulls
  // towards larger y, so a jump's force and speed are negative.
  return push * engine::physics::POINTS_PER_METRE / (fps * m) + g * engine::physics::POINTS_PER_METRE / fps;
}

// Runs one frame after the tap because the jump is a force, which shows in the velocity only once
// the physics has stepped. expectedJumpVy allows for that same step of gravity.
float vyAfterTap(RiderRig& rig) {
  auto r = rig.player->jump();
  EXPECT_TRUE(r.jumped);
  rig.frames(1);
  return rig.player->velocity().y;
}

// Waits until the landing that ends the jump in progress is handled.
bool waitLanding(RiderRig& rig) {
  // Gives up after three seconds of frames, so a rider that stays up fails the test instead of
  // hanging it. The jump count going back to 0 marks the landing, and isLandedRecently is read in
  // that same frame, before its time can run out.
  for (int i = 0; i < 3 * engine::fps(); ++i) {
    rig.frames(1);
    if (rig.player->jumpCount() == 0) return rig.player->isLandedRecently();
  }
  return false;
}

bool jumpAndLand(RiderRig& rig) {
  return rig.player->jump().jumped && waitLanding(rig);
}

class PlayerRiderTest : public ::testing::Test {
 protected:
  // The rider is settled on the ground before each test, so a first tap is a jump from riding. A
  // failed ASSERT here keeps the test body from running.
  void SetUp() override {
    rig.addGround();
    rig.addPlayer(350);
    ASSERT_TRUE(rig.settle(*rig.player));
  }
  RiderRig rig{60};
};

TEST_F(PlayerRiderTest, SecondTapWithinTheJumpLockIsRefused) {
  auto first = rig.player->jump();
  EXPECT_TRUE(first.jumped);
  EXPECT_EQ(first.count, 1);
  rig.frames(2);  // 33 ms: a tap at 40 ms still meets the lock
  auto second = rig.player->jump();
  EXPECT_FALSE(second.jumped);
  EXPECT_EQ(second.count, 1);
  rig.frames(2);  // 67 ms: one at 60 ms is past it
  auto third = rig.player->jump();
  EXPECT_TRUE(third.jumped);
  EXPECT_EQ(third.count, 2);
  EXPECT_EQ(rig.sounds, (std::vector<std::string>{"jump1", "jump2"}));
}

TEST_F(PlayerRiderTest, EveryJumpBuzzesThePhoneUnlessTheSettingIsOff) {
  struct Case {
    bool on;
    long buzzes;  // for a jump, a refused tap and a second jump
  };
  for (const Case c : {Case{true, 2}, Case{false, 0}}) {
    progress().setVibration(c.on);
    ASSERT_TRUE(rig.settle(*rig.player));
    const long before = engine::vibrationsAsked();
    EXPECT_TRUE(rig.player->jump().jumped);
    EXPECT_FALSE(rig.player->jump().jumped);  // inside the jump lock: no jump, no buzz
    rig.frames(4);
    EXPECT_TRUE(rig.player->jump().jumped);
    EXPECT_EQ(engine::vibrationsAsked() - before, c.buzzes) << c.on;
    waitLanding(rig);  // down again for the next case
  }
}

TEST_F(PlayerRiderTest, TapsSixtyMsApartJumpTwice) {
  EXPECT_TRUE(rig.player->jump().jumped);
  rig.frames(4);
  auto r = rig.player->jump();
  EXPECT_TRUE(r.jumped);
  EXPECT_EQ(r.count, 2);
}

TEST_F(PlayerRiderTest, MultiJumpOnlyNearTheTopOfTheArc) {
  rig.player->jump();
  rig.ms(60);
  rig.player->jump();
  const float vx = rig.player->velocity().x;

  // Keeping vx and changing only the vertical speed isolates the rule: at 300 upwards the tap is
  // refused and the count stays 2, at 20 downwards the same tap is the third jump. No frame runs
  // in between.
  rig.player->setVelocity(vx, -300);
  auto fast = rig.player->jump();
  EXPECT_FALSE(fast.jumped);
  EXPECT_EQ(fast.count, 2);
  EXPECT_FALSE(rig.player->isStarOn());

  rig.player->setVelocity(vx, 20);
  auto top = rig.player->jump();
  EXPECT_TRUE(top.jumped);
  EXPECT_EQ(top.count, 3);
  EXPECT_TRUE(rig.player->isStarOn());
  EXPECT_EQ(rig.sounds.back(), "jump3");
  EXPECT_EQ(rig.course.excites.back(), 1);

  // The star is still on 900 ms after the jump and gone at 1100 ms, so its time ends between the
  // two.
  rig.ms(900);
  EXPECT_TRUE(rig.player->isStarOn());
  rig.ms(200);
  EXPECT_FALSE(rig.player->isStarOn());
}

TEST_F(PlayerRiderTest, MultiJumpWindowNarrowsWithEachExtraJump) {
  rig.player->jump();
  rig.ms(60);
  rig.player->jump();
  const float vx = rig.player->velocity().x;
  for (int count = 3; count <= 6; ++count) {
    // Back to 0, the middle of the window, before each tap. No frame runs in the loop, so extra
    // jumps need no wait between them.
    rig.player->setVelocity(vx, 0);
    ASSERT_EQ(rig.player->jump().count, count);
  }
  EXPECT_FLOAT_EQ(rig.player->multiJumpWindow(), 46);
  // After the sixth jump the window is 46 either way: 46.5 falling is outside it, 45.5 rising is
  // inside, so the size of the speed counts and not its sign.
  rig.player->setVelocity(vx, 46.5f);
  EXPECT_FALSE(rig.player->jump().jumped);
  rig.player->setVelocity(vx, -45.5f);
  auto seventh = rig.player->jump();
  EXPECT_TRUE(seventh.jumped);
  EXPECT_EQ(seventh.count, 7);
}

TEST_F(PlayerRiderTest, JumpForceGrowsWithTheLandingStreak) {
  ASSERT_TRUE(jumpAndLand(rig));  // from riding: no streak yet
  EXPECT_EQ(rig.player->landingCount(), 0);
  for (int streak = 1; streak <= 2; ++streak) {
    rig.ms(100);
    // Streak 1 expects -65 and streak 2 expects -70. The tap, not the landing, raises the streak,
    // which is why landingCount is checked after the tap.
    const float expected = expectedJumpVy(rig, -60.0f - 5.0f * static_cast<float>(streak));
    EXPECT_NEAR(vyAfterTap(rig), expected, 2) << "streak " << streak;
    EXPECT_EQ(rig.player->landingCount(), streak);
    ASSERT_TRUE(waitLanding(rig));
  }
}

TEST_F(PlayerRiderTest, ThirdPerfectLandingSpinsStarsAndJumpsAtSeventy) {
  ASSERT_TRUE(jumpAndLand(rig));
  for (int streak = 1; streak <= 2; ++streak) {
    rig.ms(100);
    ASSERT_TRUE(jumpAndLand(rig));
    EXPECT_EQ(rig.player->landingCount(), streak);
  }
  rig.ms(100);
  rig.course.excites.clear();
  const float expected = expectedJumpVy(rig, -70);
  EXPECT_NEAR(vyAfterTap(rig), expected, 2);
  EXPECT_EQ(rig.player->landingCount(), 3);
  EXPECT_TRUE(rig.player->isStarOn());
  EXPECT_NEAR(rig.player->picture()->body()->angularVelocity(), 2000, 1);
  EXPECT_EQ(rig.course.excites, std::vector<int>{3});
  rig.ms(1100);
  EXPECT_FALSE(rig.player->isStarOn());
}

// A tap 100 ms after the landing still counts; one 200 ms after it does not, and sets the streak
// back to 0 rather than leaving it at 1.
TEST_F(PlayerRiderTest, LateTapAfterLandingEndsTheStreak) {
  ASSERT_TRUE(jumpAndLand(rig));
  rig.ms(100);
  ASSERT_TRUE(jumpAndLand(rig));
  EXPECT_EQ(rig.player->landingCount(), 1);
  rig.ms(200);
  rig.player->jump();
  EXPECT_EQ(rig.player->landingCount(), 0);
}

TEST_F(PlayerRiderTest, HigherJumpsSkillUsesSeventyForEveryJump) {
  rig.skill = SkillList::HIGHER_JUMPS;
  EXPECT_NEAR(vyAfterTap(rig), expectedJumpVy(rig, -70), 2);
  rig.ms(60);
  // The rider is still rising here, yet the expected speed starts from rest: the jump replaces the
  // vertical speed it meets instead of adding to it.
  EXPECT_NEAR(vyAfterTap(rig), expectedJumpVy(rig, -70), 2);
  rig.player->setVelocity(rig.player->velocity().x, 0);
  EXPECT_NEAR(vyAfterTap(rig), expectedJumpVy(rig, -70), 2);  // a multi-jump
}

TEST_F(PlayerRiderTest, PlainJumpUsesSixty) {
  EXPECT_NEAR(vyAfterTap(rig), expectedJumpVy(rig, -60), 2);
}

TEST_F(PlayerRiderTest, SecretSoundTurnsEveryCueIntoStart) {
  SecretMode::setSecretSound(true);
  rig.player->jump();
  rig.ms(60);
  rig.player->jump();
  EXPECT_EQ(rig.sounds, (std::vector<std::string>{"start", "start"}));
}

TEST_F(PlayerRiderTest, CrashedRiderDoesNotJump) {
  rig.player->gameover();
  auto r = rig.player->jump();
  EXPECT_FALSE(r.jumped);
}

TEST(PlayerRiderSpeed, SetMaxSpeedSetsForceScaleAndGravity) {
  RiderRig rig;
  rig.addPlayer(350);
  EXPECT_NEAR(rig.manager->forceScale(), 1.00995f, 1e-4);
  EXPECT_NEAR(rig.physics.gravity().y, 50, 1e-3);
  rig.player->setMaxSpeed(500);
  EXPECT_FLOAT_EQ(rig.player->maxSpeed(), 500);
  EXPECT_NEAR(rig.manager->forceScale(), 1.2036f, 1e-4);
  // 71.43 is 50 x 500 / 350: from one limit to the other gravity grows in proportion, while the
  // force scale grows only about 1.19 times.
  EXPECT_NEAR(rig.physics.gravity().y, 71.43f, 1e-2);
}

TEST(PlayerRiderSpeed, SpeedIsHeldBetweenLimitLessThirtyAndLimit) {
  RiderRig rig;
  rig.addPlayer(350);
  rig.frames(1);
  rig.player->setVelocity(100, 0);
  rig.frames(1);
  // The floor is 350 - 30 = 320. One frame is enough to bring the speed up to it, and likewise
  // down to the limit from above.
  EXPECT_NEAR(rig.player->velocity().x, 320, 1);
  rig.player->setVelocity(900, 0);
  rig.frames(1);
  EXPECT_NEAR(rig.player->velocity().x, 350, 1);
}

}  // namespace

namespace {

TEST(PlayerRiderPause, PauseHoldsTimersAndStepExactly) {
  RiderRig rig;
  rig.addGround();
  rig.addPlayer(350);
  ASSERT_TRUE(rig.settle(*rig.player));
  rig.player->jump();
  rig.frames(1);  // 17 ms of the 50 ms lock used
  rig.player->pause();
  // Rider and physics stop separately: the rider's pause holds its jump lock, the physics' pause
  // holds its place.
  rig.physics.pause();
  const float x = rig.player->x();
  rig.frames(30);
  EXPECT_TRUE(rig.player->isJumpLocked());
  EXPECT_FLOAT_EQ(rig.player->x(), x);
  rig.player->resume();
  rig.physics.start();
  rig.frames(1);  // 33 ms
  EXPECT_TRUE(rig.player->isJumpLocked());
  rig.frames(2);  // 67 ms
  EXPECT_FALSE(rig.player->isJumpLocked());
}

TEST(PlayerRiderPause, PausedRiderSkipsItsStep) {
  RiderRig rig;
  rig.addPlayer(350);
  rig.frames(1);
  rig.player->pause();
  rig.player->setVelocity(100, 0);
  rig.frames(1);  // the physics runs on, the speed floor does not
  EXPECT_NEAR(rig.player->velocity().x, 100, 1);
  rig.player->resume();
  rig.frames(1);
  EXPECT_NEAR(rig.player->velocity().x, 320, 1);
}

}  // namespace
