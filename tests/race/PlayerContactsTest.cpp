// The player's reactions to what it touches: queued contacts, walls and the
// speed cap, cannons and the zoom, ramps, stomps and the two crash causes.
#include <gtest/gtest.h>

#include "RiderTestKit.h"

using ridertest::RiderRig;

namespace {

// Contacts are fed in by hand: began, ended and post hand the player a contact, which it acts on
// in its next step. That is why the tests run a frame between sending a contact and checking its
// effect.
class PlayerContactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.addPlayer(350);
    rig.frames(1);
  }
  RiderRig rig;
};

TEST_F(PlayerContactsTest, ContactsActInTheNextStepInTheirOrder) {
  auto ground = rig.addThing(Attr::Ground, Attr2::Normal);
  bodyAttr(ground.get())->id = 4;
  RiderRig::began(*rig.player, ground);
  EXPECT_FALSE(rig.player->isGrounded());  // only queued
  rig.frames(1);
  EXPECT_TRUE(rig.player->isGrounded());
  // Riding off the end of that segment, no ground continues it.
  RiderRig::ended(*rig.player, ground);
  rig.frames(1);
  EXPECT_FALSE(rig.player->isGrounded());
}

TEST_F(PlayerContactsTest, LeavingAContinuedSegmentKeepsTheRiderGrounded) {
  auto ground = rig.addThing(Attr::Ground, Attr2::Normal);
  bodyAttr(ground.get())->id = 4;
  // With this flag the end of the contact does not clear the grounded state, so the rider can
  // cross the seam between two ground pieces.
  bodyAttr(ground.get())->continueGround = true;
  RiderRig::began(*rig.player, ground);
  rig.frames(1);
  RiderRig::ended(*rig.player, ground);
  rig.frames(1);
  EXPECT_TRUE(rig.player->isGrounded());
}

TEST_F(PlayerContactsTest, DrivenBackByAWallWithTheCapOnCrashes) {
  RiderRig::began(*rig.player, rig.addThing(Attr::Wall));
  rig.frames(1);
  rig.player->setVelocity(-50, 0);
  rig.frames(1);
  EXPECT_TRUE(rig.player->isGameover());
  ASSERT_FALSE(rig.reports.empty());
  EXPECT_EQ(rig.reports.back().action, RiderAction::Gameover);
  EXPECT_EQ(rig.reports.back().charaType, CharaType::Player);
  EXPECT_EQ(rig.sounds.back(), "hit");
  EXPECT_TRUE(rig.player->ball()->body()->isSensor());
}

// Either attribute can make a thing an obstacle: Ground with Rockfall crashes the rider while
// Ground with Normal does not, and Drop crashes it with no main attribute at all. With the
// harmless ones, the same push to -50 is corrected to a forward speed above 300 in one step.
TEST(PlayerContacts, BlockedCausesCrashButOtherContactsOnlyRestoreTheFloor) {
  struct Case {
    Attr attr;
    Attr2 attr2;
    bool crashes;
  };
  const Case cases[] = {{Attr::Wall, Attr2::None, true},      {Attr::Cliff, Attr2::Last, true},
                        {Attr::None, Attr2::Drop, true},      {Attr::Ground, Attr2::Rockfall, true},
                        {Attr::Ground, Attr2::Normal, false}, {Attr::JumpRamp, Attr2::None, false}};
  for (const auto& c : cases) {
    RiderRig r;
    r.addPlayer(350);
    r.frames(1);
    auto thing = r.addThing(c.attr, c.attr2);
    RiderRig::began(*r.player, thing);
    r.frames(1);
    r.player->setVelocity(-50, 0);
    r.frames(1);
    EXPECT_EQ(r.player->isGameover(), c.crashes) << attrName(c.attr) << "/" << attr2Name(c.attr2);
    if (!c.crashes) {
      EXPECT_GT(r.player->velocity().x, 300) << attrName(c.attr);
    }
  }
}

// The shot turns the speed cap off, and that state decides what a wall does. The first bounce
// restores the player's maximum of 350 and turns the cap on; the second, with the wall contact
// never ended, crashes the rider.
TEST_F(PlayerContactsTest, AfterACannonShotAWallBounceOnlyRestoresFullSpeed) {
  auto cannon = rig.addThing(Attr::Cannon, Attr2::None, 200, 100);
  RiderRig::began(*rig.player, cannon);
  rig.frames(1);
  EXPECT_FALSE(rig.player->isSpeedCapOn());
  RiderRig::began(*rig.player, rig.addThing(Attr::Wall));
  rig.frames(1);
  rig.player->setVelocity(-50, 0);
  rig.frames(1);
  EXPECT_FALSE(rig.player->isGameover());
  EXPECT_TRUE(rig.player->isSpeedCapOn());
  EXPECT_NEAR(rig.player->velocity().x, 350, 1);
  // The cap is back: the next bounce ends the run.
  rig.player->setVelocity(-50, 0);
  rig.frames(1);
  EXPECT_TRUE(rig.player->isGameover());
}

TEST_F(PlayerContactsTest, CannonShootsZoomsOutOnceAndTheLandingRestores) {
  auto cannon = rig.addThing(Attr::Cannon, Attr2::None, 200, 100);
  RiderRig::began(*rig.player, cannon);
  rig.frames(1);
  EXPECT_EQ(rig.sounds.back(), "cannon");
  EXPECT_TRUE(rig.player->isJumpLocked());
  EXPECT_FLOAT_EQ(rig.world->scale, rig.world->defaultScale - 0.2f);
  EXPECT_EQ(rig.course.changeScaleCalls, 1);
  EXPECT_GT(rig.player->velocity().x, 0);
  EXPECT_LT(rig.player->velocity().y, 0);
  EXPECT_NEAR(rig.player->picture()->body()->angularVelocity(), 2000, 1);
  // The call to jump is itself the attempt, refused while the shot keeps jumping locked.
  EXPECT_FALSE(rig.player->jump().jumped);

  // A second cannon while zoomed out does not zoom out further.
  RiderRig::began(*rig.player, cannon);
  rig.frames(1);
  EXPECT_FLOAT_EQ(rig.world->scale, rig.world->defaultScale - 0.2f);
  EXPECT_EQ(rig.course.changeScaleCalls, 1);

  rig.ms(100);  // the landing counts once the shot is 50 ms old
  auto ground = rig.addThing(Attr::Ground, Attr2::Normal);
  RiderRig::began(*rig.player, ground);
  rig.frames(1);
  EXPECT_FLOAT_EQ(rig.world->scale, rig.world->defaultScale);
  EXPECT_EQ(rig.course.changeScaleCalls, 2);
  EXPECT_TRUE(rig.player->isSpeedCapOn());
}

TEST_F(PlayerContactsTest, RampSquashesAndThrows) {
  auto ramp = rig.addThing(Attr::JumpRamp);
  // A scale other than 1 shows that the squash works from the ramp's own size: yScale passes 0.6
  // and has to come back to 0.5, not to 1.
  ramp->setScale(0.5f);
  RiderRig::began(*rig.player, ramp);
  rig.frames(1);
  EXPECT_EQ(rig.sounds.back(), "jumpramp");
  EXPECT_GT(ramp->yScale(), 0.6f);
  EXPECT_LT(rig.player->velocity().y, -100);
  EXPECT_TRUE(rig.player->isJumpLocked());
  rig.ms(1200);
  EXPECT_NEAR(ramp->yScale(), 0.5f, 1e-3);
}

// A crash does not end contact handling: the ramp still throws the ball forward and up. Since y
// grows downward, up is a negative y speed.
TEST_F(PlayerContactsTest, CrashedBallStillBouncesOffRamps) {
  rig.player->gameover();
  rig.frames(2);
  RiderRig::began(*rig.player, rig.addThing(Attr::JumpRamp));
  rig.frames(1);
  EXPECT_GT(rig.player->velocity().x, 100);
  EXPECT_LT(rig.player->velocity().y, -300);
}

TEST_F(PlayerContactsTest, FallingBelowTheCameraLimitCrashesOnce) {
  rig.course.limit = -400;  // the ball at y -10 is 390 below it
  // The ball stays past the limit after the crash, so the extra frames would show a crash that is
  // reported again in each step.
  rig.frames(3);
  EXPECT_TRUE(rig.player->isGameover());
  int crashes = 0;
  for (const auto& r : rig.reports) crashes += r.action == RiderAction::Gameover;
  EXPECT_EQ(crashes, 1);
}

// A rider wedged in place by the course: a plain ground face ahead that the
// speed floor keeps it pressed into, under a low roof, neither of which
// counts as an obstacle that drives it back.
void buildPocket(RiderRig& r) {
  r.addGround(-1000, 20000);
  // With x and y as the top left corner, the face covers x 60 to 100 from y -300 down to 0, and
  // the roof hangs from y -60 to -40. The rider starts to the left of the face.
  r.addBox(Attr::Ground, Attr2::None, 60, -300, 40, 300);
  r.addBox(Attr::Ground, Attr2::Normal, -1000, -60, 1100, 20);
}

// The stall is timed in milliseconds, so both rates must agree. The checks bracket the three
// seconds: 1000 + 1500 = 2500 ms is too early, and 700 more makes 3200 ms, which leaves a little
// room for the ride up to the face.
TEST(PlayerStall, APinnedRiderEndsBlockedAfterThreeSecondsAtEitherRate) {
  for (int fps : {30, 60}) {
    RiderRig r(fps);
    buildPocket(r);
    r.addPlayer(350);
    r.ms(1000);
    ASSERT_LT(r.player->x(), 60) << fps << " fps: the face ahead holds the rider";
    EXPECT_FALSE(r.player->isGameover()) << fps;
    r.ms(1500);
    EXPECT_FALSE(r.player->isGameover()) << fps << " fps: not yet three seconds";
    r.ms(700);
    EXPECT_TRUE(r.player->isGameover()) << fps;
    int crashes = 0;
    for (const auto& rep : r.reports) crashes += rep.action == RiderAction::Gameover;
    EXPECT_EQ(crashes, 1) << fps;
  }
}

TEST(PlayerStall, ARiderThatKeepsMovingOrIsPausedIsNotEnded) {
  RiderRig r(30);
  r.addGround();
  r.addPlayer(350);
  r.ms(8000);
  EXPECT_FALSE(r.player->isGameover());
  EXPECT_GT(r.player->x(), 2000);
  // A paused race holds the rider where it is; that is no stall.
  r.physics.pause();
  r.player->pause();
  // This is twice the stall time. If paused time counted, the crash would show after the resume.
  r.ms(6000);
  r.physics.start();
  r.player->resume();
  r.ms(1000);
  EXPECT_FALSE(r.player->isGameover());
}

// The rival sits below the player, so the contact counts as a stomp. Here it only spins the rival
// and adds 5 excitement, and the bounce is not counted as a jump, so jumpCount stays 0.
TEST_F(PlayerContactsTest, StompKnocksTheRivalBackAndBouncesThePlayer) {
  auto rival = rig.manager->addEnemy(CharaType::Enemy, *rig.world, rig.course, 0, 30, 3000, rig.player, nullptr);
  rig.frames(1);
  RiderRig::post(*rig.player, rival->ball(), 2);
  rig.frames(1);
  EXPECT_EQ(rig.sounds.back(), "hit");
  EXPECT_EQ(rig.course.excites.back(), 5);
  EXPECT_FALSE(rival->isGameover());
  EXPECT_NEAR(rival->picture()->body()->angularVelocity(), -1500, 1);
  EXPECT_LT(rig.player->velocity().y, 0);
  EXPECT_EQ(rig.player->jumpCount(), 0);
}

// Three jumps reach the star state: the first, one after 60 ms when the jump lock is off, and a
// third at the top of the arc, which the zero vertical speed stands for. The third is made inside
// the ASSERT_TRUE, so that line is more than a check.
TEST_F(PlayerContactsTest, StompDuringTheStarStateCrashesTheRival) {
  auto rival = rig.manager->addEnemy(CharaType::Enemy, *rig.world, rig.course, 0, 30, 3000, rig.player, nullptr);
  rig.player->jump();
  rig.ms(60);
  rig.player->jump();
  rig.player->setVelocity(rig.player->velocity().x, 0);
  ASSERT_TRUE(rig.player->jump().jumped);
  ASSERT_TRUE(rig.player->isStarOn());
  rival->ball()->setPosition(rig.player->x(), rig.player->y() + 30);
  RiderRig::post(*rig.player, rival->ball(), 2);
  rig.frames(1);
  EXPECT_TRUE(rival->isGameover());
}

TEST_F(PlayerContactsTest, SideContactWithARiderIsNoStomp) {
  auto rival = rig.manager->addEnemy(CharaType::Enemy, *rig.world, rig.course, 100, rig.player->y() - 2, 3000,
                                     rig.player, nullptr);
  // The rival is 100 to the side and slightly higher than the player. A stomp would have added an
  // entry to excites.
  RiderRig::post(*rig.player, rival->ball(), 2);
  rig.frames(1);
  EXPECT_TRUE(rig.course.excites.empty());
}

TEST_F(PlayerContactsTest, ExplodingPlankDropsWhenLandedOn) {
  auto plank = rig.addBox(Attr::Ground, Attr2::BridgeBom, -100, 0, 200, 10);
  auto post = rig.addBox(Attr::None, Attr2::None, -100, -200, 10, 10);
  plank->body()->setType(engine::physics::BodyType::Dynamic);
  auto joint = rig.physics.newPivotJoint(*plank, *post, -100, 0);
  bodyAttr(plank.get())->joints[0] = joint;
  rig.frames(1);
  // The joint has to outlive an ordinary step first, so that its loss below can only come from the
  // landing.
  ASSERT_TRUE(joint->isValid());
  RiderRig::began(*rig.player, plank);
  rig.frames(1);
  EXPECT_FALSE(bodyAttr(plank.get())->joints[0]);
  EXPECT_FALSE(joint->isValid());
}

}  // namespace

namespace {

int imagesOf(const engine::Group& layer, const std::string& file) {
  int n = 0;
  for (const auto& c : layer.children()) {
    auto* img = dynamic_cast<const engine::ImageObject*>(c.get());
    if (img && img->file() == file) ++n;
  }
  return n;
}

// The puffs come out over about a second, five of them by 550 ms and all ten by 1050 ms. By 2250
// ms the last one has left the layer.
TEST(PlayerEffects, CannonSmokeTenPuffsThatClearAway) {
  RiderRig rig;
  rig.addPlayer(350);
  rig.frames(1);
  RiderRig::began(*rig.player, rig.addThing(Attr::Cannon, Attr2::None, 200, 100));
  rig.frames(1);
  const auto& layer = *rig.world->charaLayer;
  rig.ms(550);
  EXPECT_EQ(imagesOf(layer, "images/effect_cannon.png"), 5);
  rig.ms(500);
  EXPECT_EQ(imagesOf(layer, "images/effect_cannon.png"), 10);
  rig.ms(1200);
  EXPECT_EQ(imagesOf(layer, "images/effect_cannon.png"), 0);
}

// Times count from the third jump, made inside the ASSERT_TRUE: 500 ms is mid star, 1100 ms just
// past its end, at 1600 ms the count still holds, and by 4200 ms every sparkle is gone.
TEST(PlayerEffects, StarSparklesStopAndFadeAway) {
  RiderRig rig;
  rig.addPlayer(350);
  rig.frames(1);
  rig.player->jump();
  rig.ms(60);
  rig.player->jump();
  rig.player->setVelocity(rig.player->velocity().x, 0);
  ASSERT_TRUE(rig.player->jump().jumped);  // a 1000 ms star state
  const auto& layer = *rig.world->charaLayer;
  rig.ms(500);
  const int early = imagesOf(layer, "images/effect_4star.png");
  EXPECT_GE(early, 15);
  rig.ms(600);
  const int peak = imagesOf(layer, "images/effect_4star.png");
  EXPECT_GT(peak, early);
  rig.ms(500);
  EXPECT_EQ(imagesOf(layer, "images/effect_4star.png"), peak);  // no new ones after the star state
  rig.ms(2600);
  EXPECT_EQ(imagesOf(layer, "images/effect_4star.png"), 0);
}

}  // namespace
