/*
 * Checks what happens between a crash and the main menu, in two ways. Some tests call the static
 * recordRun, isRatingDue and rateStep directly and compare the returned record, the save and the
 * bridge's calls; others start a RaceEndFlow, let time run and press the dialogs' main buttons to
 * follow its steps. The save, the run state and the bridge are shared by the code under test, so a
 * test sets them up before it records a run. The fixture puts file writes into the same list as
 * the service calls, which makes their order comparable.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "../meta/MetaTestKit.h"
#include "core/GameConst.h"
#include "core/GoldModeInfo.h"
#include "engine/platform/BackgroundWrites.h"
#include "meta/CharityDialog.h"
#include "meta/MainMenu.h"
#include "meta/NextChallengeDialog.h"
#include "meta/ResultDialog.h"
#include "progress/Progress.h"
#include "race/RaceEndFlow.h"
#include "race/RaceReport.h"
#include "services/GameService.h"
#include "support/FakeBridge.h"
#include "support/FreshGame.h"

namespace {

using Step = RaceEndFlow::Step;

class RaceEndFlowTest : public metatest::MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    // A skip in the base SetUp only leaves that function, so it has to be asked for here before
    // going on with the rest.
    if (IsSkipped()) return;
    bridge = std::make_shared<testsupport::FakeBridge>();
    services::setBridge(bridge);
    engine::setPlatform(engine::PlatformKind::Android);
    SaveData::setTobrelUID(7);  // read by analytics; stored now, so no write later
    // Every write of the save shows up among the bridge's calls, in order.
    SaveData::setFileWriter([this](const std::string& path, const std::string& content) {
      bridge->calls.push_back("save");
      return engine::writeFileAtomic(path, content);
    });
  }
  void TearDown() override {
    // The flow was built on the base fixture's layer, so it goes first, before the base tears
    // down.
    flow.reset();
    MetaTest::TearDown();
  }

  // A race's end for a run of this score and distance, a second after the crash.
  void crash(long long score, int distance) {
    const size_t run = RaceReport::beginRun();
    flow = std::make_unique<RaceEndFlow>(
        *layer,
        [score, distance] {
          return RaceEndFlow::Totals{score, distance};
        },
        run);
    flow->onCrash();
    // 980 ms is just short of the second the flow waits, 1020 ms just past it. A failed ASSERT in
    // a helper leaves only the helper, so the tests check the step again themselves.
    runMs(980);
    ASSERT_EQ(flow->step(), Step::Waiting);
    runMs(40);
  }
  // Waits for the dialog on top to be ready and presses its main button.
  void leaveTopDialog() {
    // 1100 ms gives the dialog time to enable its button, and the 600 ms after the tap let it
    // leave and the next step begin.
    runMs(1100);
    DialogBase* d = DialogBase::onTop();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->mainButton()->isEnabled);
    tapOn(*d->mainButton());
    runMs(600);
  }

  std::shared_ptr<testsupport::FakeBridge> bridge;
  std::unique_ptr<RaceEndFlow> flow;
};

TEST_F(RaceEndFlowTest, RecordingKeepsItsOrderAndWritesTheSaveOnce) {
  SaveData::setBestScore(20000);
  bridge->calls.clear();
  const RaceEndFlow::Record r = RaceEndFlow::recordRun(25000, 3000, std::nullopt);
  EXPECT_TRUE(r.newBest);
  std::erase(bridge->calls, "createUserID()");
  const std::vector<std::string> expected = {
      "sendHiscore(" + GameService::identifier("score") + ",25000)",
      "sendDistance(" + GameService::identifier("distance") + ",3000)",
      "sendAnalyticsEvent(GameOver,7,1)",
      "sendAnalyticsEvent(GameScore,7,25000)",
      "sendAnalyticsEvent(GameDistance,7,3000)",
      "save",
  };
  ASSERT_GE(bridge->calls.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(bridge->calls.begin(), bridge->calls.begin() + 6), expected);
  // The achievements come after the one write: the long rides of 1 and 3 km.
  const auto rest = std::vector<std::string>(bridge->calls.begin() + 6, bridge->calls.end());
  EXPECT_EQ(std::count(rest.begin(), rest.end(), "save"), 0);
  EXPECT_NE(std::find(rest.begin(), rest.end(), "unlockAchievement(" + GameService::identifier("long_ride_3km") + ")"),
            rest.end());
}

struct LifeCase {
  long long score;
  bool freeLife;
  bool lifeSpent;
};

class RaceEndLife : public RaceEndFlowTest, public ::testing::WithParamInterface<LifeCase> {};

// The cases stand at the edge of the rule: 24999 costs nothing, 25000 costs a life (7 to 6), and
// 30000 costs nothing when the run is free.
TEST_P(RaceEndLife, OnlyARunOfTwentyFiveThousandThatIsNotFreeSpendsALife) {
  const LifeCase& c = GetParam();
  SaveData::setGameModeIndex(8);
  SaveData::setSkillNo(3);
  SaveData::setTotalDistance(1000);
  SaveData::setLotGemNum(50);
  SaveData::setAllLotGemNum(60);
  runState().superDropCnt = 4;
  runState().isFreeLife = c.freeLife;
  const RaceEndFlow::Record r = RaceEndFlow::recordRun(c.score, 250, std::nullopt);
  EXPECT_EQ(r.lifeSpent, c.lifeSpent);
  EXPECT_EQ(SaveData::getLife(), c.lifeSpent ? 6 : 7);
  EXPECT_EQ(SaveData::getLifeTime() > 0, c.lifeSpent);  // the refill clock starts from a full set
  EXPECT_EQ(SaveData::getGameModeIndex(), 1);           // past the eighth place back to the first
  EXPECT_EQ(SaveData::getSkillNo(), 0);
  EXPECT_EQ(SaveData::getTotalDistance(), 1250);
  EXPECT_EQ(SaveData::getLotGemNum(), 54);
  EXPECT_EQ(SaveData::getAllLotGemNum(), 64);
  // What was written is what is in memory.
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  // Load reads the file that recordRun wrote, so a value changed in memory only after the write
  // would show up here as the old one.
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getLife(), c.lifeSpent ? 6 : 7);
  EXPECT_EQ(SaveData::getTotalDistance(), 1250);
}

INSTANTIATE_TEST_SUITE_P(Scores, RaceEndLife,
                         ::testing::Values(LifeCase{24999, false, false}, LifeCase{25000, false, true},
                                           LifeCase{30000, true, false}));

struct ChallengeCase {
  long long target, score;
  bool beaten;
  long long lo, hi;
};

class RaceEndChallenge : public RaceEndFlowTest, public ::testing::WithParamInterface<ChallengeCase> {};

TEST_P(RaceEndChallenge, ABeatenRivalHandsOverWithATargetAboveTheScore) {
  const ChallengeCase& c = GetParam();
  // The next target is drawn at random, so one recording proves little; twenty are checked against
  // the range. Each round sets number and target anew, because a win moves both on.
  for (int draw = 0; draw < 20; ++draw) {
    SaveData::setChallengeNo(4);
    SaveData::setChallengeTargetScore(c.target);
    const RaceEndFlow::Record r = RaceEndFlow::recordRun(c.score, 100, std::nullopt);
    ASSERT_EQ(r.challengeBeaten, c.beaten);
    if (!c.beaten) {
      EXPECT_EQ(SaveData::getChallengeNo(), 4);
      EXPECT_EQ(SaveData::getChallengeTargetScore(), c.target);
      return;
    }
    EXPECT_EQ(r.oldChallenge, 4);
    EXPECT_EQ(r.newChallenge, 5);
    EXPECT_EQ(SaveData::getChallengeNo(), 5);
    EXPECT_GE(SaveData::getChallengeTargetScore(), c.lo);
    EXPECT_LE(SaveData::getChallengeTargetScore(), c.hi);
  }
}

// A score equal to the target does not win. For 25001, 5 to 10 percent is added, which gives 26251
// to 27501 after dropping fractions; 650000 gives 682500 to 715000 in the same way. With 700000
// against 600000 the rise is 50000 to 100000 instead, so 750000 to 800000, where 5 percent would
// have allowed 735000.
INSTANTIATE_TEST_SUITE_P(Targets, RaceEndChallenge,
                         ::testing::Values(ChallengeCase{25000, 25000, false, 0, 0},
                                           ChallengeCase{25000, 25001, true, 26251, 27501},
                                           ChallengeCase{30000, 40000, true, 42000, 44000},
                                           ChallengeCase{600000, 700000, true, 750000, 800000},
                                           ChallengeCase{500000, 650000, true, 682500, 715000}));

TEST_F(RaceEndFlowTest, TheTwentyFifthRivalBeatenHandsBackToTheFirst) {
  SaveData::setChallengeNo(25);
  SaveData::setChallengeTargetScore(1000);
  const RaceEndFlow::Record r = RaceEndFlow::recordRun(2000, 10, std::nullopt);
  EXPECT_EQ(r.oldChallenge, 25);
  EXPECT_EQ(r.newChallenge, 1);
  EXPECT_EQ(SaveData::getChallengeNo(), 1);
}

TEST_F(RaceEndFlowTest, AScoreEqualToTheBestIsNoNewBest) {
  SaveData::setBestScore(40000);
  bridge->calls.clear();
  const RaceEndFlow::Record r = RaceEndFlow::recordRun(40000, 10, std::nullopt);
  EXPECT_FALSE(r.newBest);
  EXPECT_EQ(SaveData::getBestScore(), 40000);
  EXPECT_TRUE(bridge->callsStartingWith("sendHiscore").empty());
}

TEST_F(RaceEndFlowTest, GoldPrizesAndTheLastPot) {
  runState().gameMode = GameMode::Gold;
  // A broken pot's ten lives with none held stop the refill clock.
  SaveData::setLife(0);
  SaveData::setLifeTime(now() - 5);
  SaveData::setGoldDamage(70);
  // 1000 is under the 25000 that costs a life, so 0 + 10 gives the full 10. Breaking the pot also
  // clears the stored damage of 70 and moves the level on.
  RaceEndFlow::recordRun(1000, 10, GoldResult{true, "life", 10});
  EXPECT_EQ(SaveData::getLife(), 10);
  EXPECT_EQ(SaveData::getLifeTime(), 0);
  EXPECT_EQ(SaveData::getGoldDamage(), 0);
  EXPECT_EQ(SaveData::getGoldModeLevel(), 2);
  // The ninth pot broken keeps level nine and turns the extra pot on, and so
  // does the extra pot broken again.
  for (int i = 0; i < 2; ++i) {
    SaveData::setGoldModeLevel(9);
    RaceEndFlow::recordRun(1000, 10, GoldResult{true, "gem", 30});
    EXPECT_EQ(SaveData::getGoldModeLevel(), 9);
    EXPECT_TRUE(SaveData::isExtraGoldMode());
  }
  // An unbroken pot keeps the run's damage; no result changes nothing.
  runState().goldDamage = 12;
  RaceEndFlow::recordRun(1000, 10, GoldResult{});
  EXPECT_EQ(SaveData::getGoldDamage(), 12);
  RaceEndFlow::recordRun(1000, 10, std::nullopt);
  EXPECT_EQ(SaveData::getGoldDamage(), 12);
}

// An edited (or very old) save at the top of every counter: recording a run
// stops each one at its end, the sanitizer sees no overflow, and what is
// written reads back as the largest value, never as 0.
TEST_F(RaceEndFlowTest, ASaveAtTheTopOfEveryCounterSurvivesARecordedRun) {
  constexpr int64_t BIG = std::numeric_limits<int64_t>::max();
  constexpr int TOP = std::numeric_limits<int>::max();
  SaveData::setTotalDistance(BIG);
  // One below the top, so the run's score of BIG is still higher and counts as a new best, and on
  // the next line as a win over the rival.
  SaveData::setBestScore(BIG - 1);
  SaveData::setChallengeTargetScore(BIG - 1);
  SaveData::setLotGemNum(TOP);
  SaveData::setAllLotGemNum(TOP);
  SaveData::setLife(TOP);
  SaveData::setGoldDamage(TOP);
  SaveData::setGoldModeLevel(TOP);
  SaveData::setTotalGachaCount(TOP);
  ASSERT_TRUE(SaveData::save());
  engine::flushBackgroundWrites();
  for (GameMode mode : {GameMode::Normal, GameMode::Gold}) {
    runState().gameMode = mode;
    runState().superDropCnt = 3;
    runState().goldDamage = 40;
    RaceEndFlow::recordRun(
        BIG, TOP, mode == GameMode::Gold ? std::optional<GoldResult>(GoldResult{true, "gem", 30}) : std::nullopt);
    progress().addGems(TOP, true);
    progress().grantLives(TOP);
    progress().countDraw();
  }
  // Writes finish in the background: without waiting here, load could read an older file. init
  // then resets what is in memory, so the values below come from the file.
  engine::flushBackgroundWrites();
  SaveData::init();
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getTotalDistance(), BIG);
  EXPECT_EQ(SaveData::getBestScore(), BIG);
  EXPECT_EQ(SaveData::getChallengeTargetScore(), BIG);
  EXPECT_EQ(SaveData::getLotGemNum(), TOP);
  EXPECT_EQ(SaveData::getAllLotGemNum(), TOP);
  EXPECT_EQ(SaveData::getLife(), TOP);
  EXPECT_EQ(SaveData::getTotalGachaCount(), TOP);
  // A level past the table reads as the first pot (its read rule); the run
  // moved it on by one, still a level the table has.
  EXPECT_GE(SaveData::getGoldModeLevel(), 1);
  EXPECT_LE(SaveData::getGoldModeLevel(), static_cast<int>(GoldModeInfo::LEVEL_INFO_TABLE.size()));
}

// The charity dialog comes after a run that spent no life though it was not free, and all seven
// lives are still there at the menu.
TEST_F(RaceEndFlowTest, AShortRunThatCostNothingGoesOnToTheCharityDialogThenTheMenu) {
  crash(24999, 240);
  ASSERT_EQ(flow->step(), Step::Result);
  ASSERT_NE(DialogBase::showing<ResultDialog>(), nullptr);
  EXPECT_EQ(plays("result"), 1);
  EXPECT_TRUE(RaceReport::runs()[0].recorded);
  EXPECT_FALSE(RaceReport::runs()[0].lifeSpent);
  leaveTopDialog();
  ASSERT_EQ(flow->step(), Step::Charity);
  ASSERT_NE(DialogBase::showing<CharityDialog>(), nullptr);
  leaveTopDialog();
  EXPECT_EQ(flow->step(), Step::Menu);
  EXPECT_NE(MainMenu::current(), nullptr);
  EXPECT_EQ(SaveData::getLife(), 7);
}

// Again a score too low to cost a life, but here the run is free, and that alone skips the charity
// step.
TEST_F(RaceEndFlowTest, AFreeShortRunGoesStraightToTheMenu) {
  runState().isFreeLife = true;
  crash(100, 2);
  leaveTopDialog();
  EXPECT_EQ(flow->step(), Step::Menu);
  EXPECT_EQ(DialogBase::showing<CharityDialog>(), nullptr);
}

// The conditions for both extra steps are met at once: 500000 beats the target of 400000, and it
// is also the lowest score that makes a rating due, with six days played and exactly the waiting
// time gone.
TEST_F(RaceEndFlowTest, ABeatenRivalIsCelebratedThenTheDueRatingIsAskedBeforeTheMenu) {
  SaveData::setChallengeNo(25);
  SaveData::setChallengeTargetScore(400000);
  SaveData::setPlayingDayCount(6);
  SaveData::setLastRateTime(now() - GameConst::RATE_LATER_TIME);
  crash(500000, 9000);
  leaveTopDialog();
  ASSERT_EQ(flow->step(), Step::NextChallenge);
  NextChallengeDialog* next = DialogBase::showing<NextChallengeDialog>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->beatenNo(), 25);
  EXPECT_EQ(next->nextNo(), 1);
  EXPECT_TRUE(RaceReport::runs()[0].challengeBeaten);
  leaveTopDialog();
  ASSERT_EQ(flow->step(), Step::Rating);
  ASSERT_EQ(bridge->callsStartingWith("showRateDialog").size(), 1u);
  EXPECT_EQ(MainMenu::current(), nullptr);
  // The test answers in the player's place. No menu exists before the answer; the callback itself
  // moves the flow on, with no frame run in between.
  bridge->lastRateCallback("yes");
  EXPECT_TRUE(SaveData::isRateDone());
  EXPECT_EQ(bridge->callsStartingWith("sendAnalyticsEvent(ReviewYes").size(), 1u);
  EXPECT_EQ(flow->step(), Step::Menu);
  EXPECT_NE(MainMenu::current(), nullptr);
}

TEST_F(RaceEndFlowTest, TheRatingWaitsForItsScoreItsDaysAndADayAfterLater) {
  SaveData::setPlayingDayCount(6);
  SaveData::setLastRateTime(now() - GameConst::RATE_LATER_TIME);
  EXPECT_TRUE(RaceEndFlow::isRatingDue(500000));
  // Each refusal misses one condition by the smallest step: 499999 points here, then 5 days
  // instead of 6.
  EXPECT_FALSE(RaceEndFlow::isRatingDue(499999));
  SaveData::setPlayingDayCount(5);
  EXPECT_FALSE(RaceEndFlow::isRatingDue(500000));
  SaveData::setPlayingDayCount(6);
  // "Later" puts it off by a day.
  bool went = false;
  // rateStep hands control on through the function it is given, and does so for "later" too, so
  // putting the rating off does not hold up the way to the menu.
  RaceEndFlow::rateStep(500000, [&] { went = true; });
  bridge->lastRateCallback("later");
  EXPECT_TRUE(went);
  EXPECT_FALSE(SaveData::isRateDone());
  // The clock is the test's own and moves only when told to, so the stored time can be compared
  // exactly, and advancing it by exactly RATE_LATER_TIME is enough to be due again.
  EXPECT_EQ(SaveData::getLastRateTime(), now());
  EXPECT_FALSE(RaceEndFlow::isRatingDue(500000));
  clock_->advance(GameConst::RATE_LATER_TIME);
  EXPECT_TRUE(RaceEndFlow::isRatingDue(500000));
}

}  // namespace
