/*
 * Changes the fields of the shared run state and expects reset to restore the starting values.
 * Every call to runState() must reach the same object, otherwise these writes would be lost and
 * the checks would prove nothing.
 */
#include <gtest/gtest.h>

#include "core/RunState.h"

namespace {

TEST(RunStateTest, ResetGivesAFreshRun) {
  runState().gameMode = GameMode::Gold;
  runState().dbImage = "item_db_lot2.png";
  runState().scoreDistance = 1234;
  runState().itemConnectGetNum = 77;
  runState().superDropNum = 3;
  runState().superDropCnt = 9;
  runState().goldDamage = 40;
  runState().continueCount = 2;
  runState().isFreeLife = true;
  runState().reset();
  EXPECT_EQ(runState().gameMode, GameMode::Normal);
  EXPECT_EQ(runState().dbImage, "item_db.png");
  EXPECT_EQ(runState().scoreDistance, 0);
  EXPECT_EQ(runState().itemConnectGetNum, 0);
  EXPECT_EQ(runState().superDropNum, 0);
  EXPECT_EQ(runState().superDropCnt, 0);
  EXPECT_EQ(runState().goldDamage, 0);
  EXPECT_EQ(runState().continueCount, 0);
  EXPECT_FALSE(runState().isFreeLife);
}

}  // namespace
