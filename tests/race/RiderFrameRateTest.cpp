// The same jumps on flat ground rise as high and carry as far at 30 and at
// 60 frames per second.
#include <gtest/gtest.h>

#include <algorithm>

#include "RiderTestKit.h"

using ridertest::RiderRig;

namespace {

struct Flight {
  float rise = 0;   // highest point above the take-off height
  float carry = 0;  // horizontal distance from take-off to landing
};

// One single jump, or a single jump and a double jump 200 ms later.
Flight fly(int fps, bool doubleJump, float maxSpeed) {
  RiderRig rig(fps);
  rig.addGround();
  auto& player = rig.addPlayer(maxSpeed);
  EXPECT_TRUE(rig.settle(player));
  rig.ms(500);  // settle into the speed band
  const float x0 = player.x(), y0 = player.y();
  const double t0 = engine::nowMs();
  EXPECT_TRUE(player.jump().jumped);
  bool second = false;
  float top = y0;
  for (int i = 0; i < 4 * fps; ++i) {
    rig.frames(1);
    top = std::min(top, player.y());
    if (doubleJump && !second && engine::nowMs() - t0 >= 200 - 1e-6) second = player.jump().jumped;
    if (player.jumpCount() == 0) break;  // landed
  }
  EXPECT_EQ(player.jumpCount(), 0) << "never landed at " << fps;
  return {y0 - top, player.x() - x0};
}

// The rise the jump's push makes in continuous time, at both rates (the
// push is chosen for the stepped integration).
TEST(RiderFrameRate, SingleJumpRisesFortyPointsAtBothRates) {
  const Flight at30 = fly(30, false, 350);
  const Flight at60 = fly(60, false, 350);
  EXPECT_NEAR(at30.rise, 40, 6);
  EXPECT_NEAR(at60.rise, 40, 4);
  EXPECT_NEAR(at30.rise, at60.rise, 3.5);
  EXPECT_NEAR(at30.carry, at60.carry, 12);
  EXPECT_GT(at60.carry, 100);
}

TEST(RiderFrameRate, DoubleJumpAtTopSpeedMatchesAcrossRates) {
  const Flight at30 = fly(30, true, 500);
  const Flight at60 = fly(60, true, 500);
  EXPECT_GT(at60.rise, 50);
  EXPECT_NEAR(at30.rise, at60.rise, 7.5);  // two take-offs
  // The landing is seen on a frame: at 30 fps that is up to 500 / 30 points
  // of travel late.
  EXPECT_NEAR(at30.carry, at60.carry, 500.0f / 30 + 1);
}

}  // namespace

namespace {

// Ground contacts after a jump are ignored for the same 67 ms at either rate
// (2 frames at 30, 4 at 60), one rider step per frame however far it moved.
TEST(RiderFrameRate, ContactSuppressionLastsTheSameTimeAtBothRates) {
  for (int fps : {30, 60}) {
    const int frames = 2 * fps / 30;
    for (int wait = 1; wait <= frames + 1; ++wait) {
      RiderRig rig(fps);
      auto& player = rig.addPlayer(350);
      rig.frames(1);
      auto cannon = rig.addThing(Attr::Cannon, Attr2::None, 3000, -200);  // a long throw in one frame
      RiderRig::began(player, cannon);
      rig.frames(1);
      ASSERT_GT(player.x(), 2000);
      rig.frames(wait - 1);
      RiderRig::began(player, rig.addThing(Attr::Ground, Attr2::Normal));
      rig.frames(1);
      EXPECT_EQ(player.isGrounded(), wait >= frames) << fps << " fps, landing fed after " << wait << " frames";
    }
  }
}

}  // namespace

namespace {

// Rides three jumps in a row, each tapped on the first frame after landing
// (a landing streak), and gives each rise.
std::vector<float> streakRises(int fps) {
  RiderRig rig(fps);
  rig.addGround();
  auto& player = rig.addPlayer(350);
  EXPECT_TRUE(rig.settle(player));
  rig.ms(500);
  std::vector<float> rises;
  for (int jump = 0; jump < 3; ++jump) {
    const float y0 = player.y();
    EXPECT_TRUE(player.jump().jumped);
    EXPECT_EQ(player.landingCount(), jump) << fps << " fps";
    float top = y0;
    for (int i = 0; i < 4 * fps && player.jumpCount() > 0; ++i) {
      rig.frames(1);
      top = std::min(top, player.y());
    }
    EXPECT_EQ(player.jumpCount(), 0) << "never landed";
    rises.push_back(y0 - top);
  }
  return rises;
}

// A single jump and the landing-streak jumps rise within 1% of each other
// at 30 and at 60 fps (they were 34.4 against 37.3 points, and 41.1 / 48.0
// against 44.0 / 51.4).
TEST(RiderFrameRate, JumpsRiseWithinOnePercentAtBothRates) {
  const auto at30 = streakRises(30), at60 = streakRises(60);
  ASSERT_EQ(at30.size(), 3u);
  ASSERT_EQ(at60.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(at30[i], at60[i], 0.01 * at60[i]);
  }
  EXPECT_GT(at60[1], at60[0] * 1.1f);  // the streak's bonus still lifts
  EXPECT_GT(at60[2], at60[1] * 1.1f);
}

// The rule itself: the stepped rise of the chosen push equals the rise of
// the plain push in continuous time, for every force the game uses.
TEST(RiderFrameRate, JumpStepForceGivesTheContinuousRise) {
  const float mass = 0.17f, g = 50;
  for (float force : {-60.0f, -65.0f, -70.0f, -30.0f}) {
    for (int fps : {30, 60}) {
      SCOPED_TRACE(testing::Message() << force << " at " << fps);
      const double dt = 1.0 / fps;
      const double v0 = -force / (30.0 * mass);
      const double want = v0 * v0 / (2 * g);
      double v = 0, y = 0, top = 0;
      v += (-PlayerRider::jumpStepForce(force, 1, fps, mass, g) / mass - g) * dt;
      for (int i = 0; i < 4 * fps; ++i) {
        y += v * dt;
        top = std::max(top, y);
        v -= g * dt;
      }
      EXPECT_NEAR(top, want, 0.002 * want);
    }
  }
  // Without gravity or a body, the plain one-step force.
  EXPECT_FLOAT_EQ(PlayerRider::jumpStepForce(-60, 1.5f, 60, 0, 50), -60 * 1.5f * 2);
}

// Taps at game times after a first jump: the 50 ms lock is over 50 ms
// after the tap that set it at either rate (a tap 67 ms later was refused at
// 30 fps, where the lock's timer had not run yet in that frame).
TEST(RiderFrameRate, TheJumpLockEndsFiftyMillisecondsAfterTheTapAtBothRates) {
  struct Case {
    int fps;
    int frames;  // after the first tap
    bool jumps;
  };
  const Case cases[] = {{60, 2, false}, {60, 3, true}, {60, 4, true}, {30, 1, false}, {30, 2, true}, {30, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.frames << " frames");
    RiderRig rig(c.fps);
    rig.addGround();
    auto& player = rig.addPlayer(350);
    ASSERT_TRUE(rig.settle(player));
    ASSERT_TRUE(player.jump().jumped);
    rig.frames(c.frames);
    EXPECT_EQ(player.jump().jumped, c.jumps);
  }
}

// A tap within 150 ms of landing from a jump starts a streak, at game time:
// 167 ms after never does (it did at 30 fps), 150 and 133 always do.
TEST(RiderFrameRate, TheLandingWindowIsOneHundredFiftyMillisecondsAtBothRates) {
  struct Case {
    int fps;
    int framesAfterLanding;
    bool streak;
  };
  const Case cases[] = {{60, 9, true}, {60, 10, false}, {30, 4, true}, {30, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.framesAfterLanding << " frames");
    RiderRig rig(c.fps);
    rig.addGround();
    auto& player = rig.addPlayer(350);
    ASSERT_TRUE(rig.settle(player));
    ASSERT_TRUE(player.jump().jumped);
    rig.ms(200);  // past the contact suppression, still in the air
    ASSERT_GT(player.jumpCount(), 0);
    RiderRig::began(player, rig.addThing(Attr::Ground, Attr2::Normal));
    rig.frames(1);  // the landing is taken in this frame's rider step
    ASSERT_EQ(player.jumpCount(), 0);
    rig.frames(c.framesAfterLanding - 1);
    ASSERT_TRUE(player.jump().jumped);
    EXPECT_EQ(player.landingCount(), c.streak ? 1 : 0);
  }
}

}  // namespace
