/*
 * Fills the static GameData fields with non-default values and expects init to put each back to
 * its starting value. The fields outlive a single run, so a value init skipped would carry over
 * into the next one.
 */
#include <gtest/gtest.h>

#include "core/GameData.h"

namespace {

TEST(GameDataTest, InitResetsEveryField) {
  GameData::gameMode = GameMode::Gold;
  GameData::dbImage = "item_db_lot2.png";
  GameData::scoreDistance = 1234;
  GameData::itemConnectGetNum = 77;
  GameData::superDropNum = 3;
  GameData::superDropCnt = 9;
  GameData::goldDamage = 40;
  GameData::continueCount = 2;
  GameData::isFreeLife = true;
  GameData::init();
  EXPECT_EQ(GameData::gameMode, GameMode::Normal);
  EXPECT_EQ(GameData::dbImage, "item_db.png");
  EXPECT_EQ(GameData::scoreDistance, 0);
  EXPECT_EQ(GameData::itemConnectGetNum, 0);
  EXPECT_EQ(GameData::superDropNum, 0);
  EXPECT_EQ(GameData::superDropCnt, 0);
  EXPECT_EQ(GameData::goldDamage, 0);
  EXPECT_EQ(GameData::continueCount, 0);
  EXPECT_FALSE(GameData::isFreeLife);
}

}  // namespace
