/*
 * Checks the fixed tables for skills, gold pots and challenge rivals, and the progress code that
 * depends on them. Skills, levels and rivals are numbered from 1. The table tests need no save,
 * whereas those on ProgressEnv set values through SaveData first and then ask GoldPot or
 * ChallengeTarget for the result.
 */
#include <gtest/gtest.h>

#include "core/ChallengeList.h"
#include "core/GoldModeInfo.h"
#include "core/MultiLanguage.h"
#include "core/SkillList.h"
#include "progress/ChallengeTarget.h"
#include "progress/GoldPot.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "support/FreshGame.h"
#include "support/ProgressEnv.h"

namespace {

TEST(SkillListTest, DudsHaveNoEffectAndTheBlankPicture) {
  ASSERT_EQ(SkillList::size(), 12);
  for (int n : {6, 7, 8, 10, 11}) {
    EXPECT_EQ(SkillList::getData(n).effect, 0) << n;
    EXPECT_EQ(SkillList::getData(n).image, "lot_00.png") << n;
    EXPECT_FALSE(SkillList::getData(n).drawable) << n;
  }
  EXPECT_EQ(SkillList::getData(SkillList::BIG_GEM_BONUS).image, "lot_06.png");
  // No effect value does not imply a dud: this skill also has 0 but can be drawn, so the drawable
  // flag has to be consulted.
  EXPECT_EQ(SkillList::getData(SkillList::UGLIER_BIRDS).effect, 0);
  EXPECT_TRUE(SkillList::getData(SkillList::UGLIER_BIRDS).drawable);
  EXPECT_EQ(SkillList::getData(1).name, MultiLanguage::get("lot_name_1"));
  EXPECT_EQ(SkillList::getData(12).explain, MultiLanguage::get("lot_explain_12"));
  for (int n = 1; n <= 12; ++n) EXPECT_TRUE(MultiLanguage::has("lot_name_" + std::to_string(n))) << n;
}

TEST(SkillListTest, NoSkillOrBadNumberGivesTheEmptyRecord) {
  // Numbers just outside 1 to 12 give a record numbered 0, unlike rivals, which wrap around.
  for (int n : {0, -1, 13}) {
    EXPECT_EQ(SkillList::getData(n).number, 0);
    EXPECT_EQ(SkillList::getData(n).effect, 0);
  }
}

TEST(GoldModeInfoTest, CrackStagesOnTheLevelThreePot) {
  // Index 2 is level 3, since the array counts from 0.
  const int hp = GoldModeInfo::LEVEL_INFO_TABLE[2].hp;
  ASSERT_EQ(hp, 30);
  struct Case {
    double damage;
    int stage;
  };
  // The expected stages fit damage times 6 divided by hp, rounded half up, plus 1, with 6 as the
  // limit: 2.4 gives 0.48 and stage 1, 2.5 gives 0.5 and stage 2, and 30 would give 7 but stays at
  // 6.
  for (const Case& c : {Case{0, 1}, Case{7.5, 3}, Case{10, 3}, Case{13, 4}, Case{30, 6}, Case{2.4, 1}, Case{2.5, 2}})
    EXPECT_EQ(GoldModeInfo::stageFor(c.damage, hp), c.stage) << c.damage;
}

TEST(GoldModeInfoTest, PotsBreakAfterTheirLevelInRides) {
  for (int level = 1; level <= 9; ++level) {
    const auto& row = GoldModeInfo::levelInfo(level);
    // Each ride takes GOLD_DAMAGE off the pot, so a level 3 pot with 30 hp lasts three rides.
    EXPECT_EQ(row.hp / GoldModeInfo::GOLD_DAMAGE, level);
    EXPECT_EQ(row.imageId, level);
  }
  EXPECT_EQ(GoldModeInfo::LEVEL_INFO_TABLE[0].prizeType, "costume");
  EXPECT_EQ(GoldModeInfo::LEVEL_INFO_TABLE[6].prizeValue, 4);
  EXPECT_EQ(GoldModeInfo::EXTRA_LEVEL_INFO.hp, 100);
  EXPECT_EQ(GoldModeInfo::potImage(GoldModeInfo::EXTRA_LEVEL_INFO.imageId, 6), "item_db_gold10_6.png");
}

class GoldPotSaveTest : public testsupport::ProgressEnv {};

TEST_F(GoldPotSaveTest, CurrentPotFollowsTheSave) {
  SaveData::init();
  SaveData::setGoldModeLevel(4);
  EXPECT_EQ(GoldPot::currentHp(), 40);
  // The extra mode takes precedence over the saved level, which is still 4 here: 100 hp instead of
  // 40.
  SaveData::setExtraGoldMode(true);
  EXPECT_EQ(GoldPot::currentHp(), 100);
  EXPECT_EQ(GoldPot::currentImageId(), 10);
}

TEST(ChallengeListTest, TwentyFiveNamedRivalsThatWrap) {
  ASSERT_EQ(ChallengeList::size(), 25);
  EXPECT_EQ(ChallengeList::getData(1).image, "challenge_01.png");
  EXPECT_EQ(ChallengeList::getData(25).image, "challenge_25.png");
  for (int n = 1; n <= 25; ++n) {
    const std::string key = "challenge_name_" + std::to_string(n);
    EXPECT_TRUE(MultiLanguage::has(key)) << key;
    EXPECT_EQ(ChallengeList::getData(n).name, MultiLanguage::get(key));
  }
  // The last rival is followed by the first, and getData wraps as well, so 26 gives number 1.
  EXPECT_EQ(ChallengeList::next(25), 1);
  EXPECT_EQ(ChallengeList::next(7), 8);
  EXPECT_EQ(ChallengeList::getData(26).number, 1);
}

class ChallengeRepairTest : public testsupport::ProgressEnv {};

TEST_F(ChallengeRepairTest, TargetEqualToBestIsRaisedAndSaved) {
  struct Case {
    int64_t target, best, expected;
  };
  // An equal target is raised by 8 percent: 30000 becomes 32400. Below 25000 it goes straight to
  // 25000, so 24000 does not become 25920. A target that differs from the best score, as in the
  // last case, is left alone.
  for (const Case& c : {Case{30000, 30000, 32400}, Case{0, 0, 25000}, Case{100000, 100000, 108000},
                        Case{24000, 24000, 25000}, Case{40000, 30000, 40000}}) {
    SCOPED_TRACE(c.target);
    SaveData::init();
    SaveData::setChallengeTargetScore(c.target);
    SaveData::setBestScore(c.best);
    ASSERT_TRUE(SaveData::save());
    EXPECT_EQ(ChallengeTarget::repairTarget(), c.target == c.best);
    testsupport::FreshPart<Progress> next;  // as the next start finds it
    // Loading again from storage shows that repairTarget saved the raised value itself and did not
    // just change it in memory.
    ASSERT_TRUE(SaveData::load());
    EXPECT_EQ(SaveData::getChallengeTargetScore(), c.expected);
  }
}

TEST_F(ChallengeRepairTest, SaveWithoutEitherKeyStartsAtTheCharityScore) {
  EXPECT_TRUE(ChallengeTarget::repairTarget());
  EXPECT_EQ(SaveData::getChallengeTargetScore(), 25000);
}

}  // namespace
