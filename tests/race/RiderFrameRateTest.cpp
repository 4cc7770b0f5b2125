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

// The physics' step integration lags half a step of the take-off speed per
// jump (about 3 points between the two rates); nothing else may differ.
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
  EXPECT_NEAR(at30.carry, at60.carry, 15);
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
