/*
 * Takes a gold pot from one run's damage to the saved outcome: the hits, the prize, the level
 * change, and the retry offer after a miss. The fixture puts the shared run state into gold mode;
 * a run's damage travels through runState(), while the pot's level and stored damage sit in
 * SaveData. The damage dialog gives its result to a callback once it has closed, and the tests
 * then pass that result to recordGold before they check the save. Time moves only through the
 * waits in the tests, so each wait has to cover the opening, hits and fades that come before the
 * next check.
 */
#include <gtest/gtest.h>

#include "core/MultiLanguage.h"
#include "core/RunState.h"
#include "core/SceneNames.h"
#include "engine/Scene.h"
#include "meta/GoldModeDialog.h"
#include "meta/GoldPotRules.h"
#include "meta/RetryGoldModeDialog.h"
#include "race/RaceEndFlow.h"
#include "race/ReadyDialog.h"
#include "support/MetaFixture.h"

namespace {

// At namespace scope the initializer list keeps its backing array for the whole program, so the
// macro below can use it from any test.
const auto kGoldImages = {
    "dialog_back.png",     "mydialog_button_black.png", "gold_level.png", "gold_mode_title.png",
    "damage_gauge.png",    "damage_gauge_mask.png",     "missed.png",     "whiteout.png",
    "broken_pot_left.png", "item_db_gold10_1.png",      "player2.png",    "button_heart_gold.png"};
// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would go on. The do/while makes it one statement.
#define REQUIRE_GOLD_IMAGES()                                                       \
  do {                                                                              \
    if (!haveImages(kGoldImages)) GTEST_SKIP() << "generated images not built yet"; \
  } while (0)

class GoldPotTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    runState().reset();
    // Set after reset(), so the reset cannot undo it.
    runState().gameMode = GameMode::Gold;
  }
  // Records a short gold run (no life spent) with the dialog's result, as
  // the race end does.
  static void recordGold(const GoldPot::Result& r, int runDamage) {
    // The damage has to be in the run state first, because recordRun is handed only the two run
    // numbers and the dialog's result.
    runState().goldDamage = runDamage;
    RaceEndFlow::recordRun(100, 10, GoldResult{r.isBroken, r.prizeType, r.prizeValue});
  }
  // Opens the damage dialog for this run's damage and runs it until OK is on.
  GoldModeDialog& runDamageDialog(int runDamage, std::optional<GoldPot::Result>* closed) {
    runState().goldDamage = runDamage;
    // Returns with the dialog just opened, so the caller moves the clock. The callback writes
    // through the pointer, so the optional must outlive the dialog; it stays empty until the
    // result is reported.
    GoldModeDialog& d = GoldModeDialog::open(*layer, [closed](const GoldPot::Result& r) { *closed = r; });
    return d;
  }
};

// Each hit adds a fifth of the run's damage to what was saved, and the list ends at the hit that
// reaches the pot's hp, capped there. For 10 saved, 40 run and 30 hp a hit is 8: 18, 26, then 34
// cut to 30.
TEST(GoldPotHits, FifthsOfTheRunAddUpAndStopAtTheBreak) {
  struct Case {
    int saved, run, hp;
    std::vector<double> shown;
  };
  for (const Case& c : {
           Case{0, 10, 10, {2, 4, 6, 8, 10}},         // level 1, one ride: breaks on the fifth hit
           Case{10, 40, 30, {18, 26, 30}},            // level 3: the third hit breaks it
           Case{0, 10, 20, {2, 4, 6, 8, 10}},         // not broken
           Case{90, 10, 100, {92, 94, 96, 98, 100}},  // the extra pot's last ride
       }) {
    EXPECT_EQ(GoldPot::hitSequence(c.saved, c.run, c.hp), c.shown) << c.saved << "+" << c.run << "/" << c.hp;
  }
}

TEST_F(GoldPotTest, LevelOneBreaksOnTheFifthHitInAFlashAndPaysCostumeTwo) {
  REQUIRE_GOLD_IMAGES();
  std::optional<GoldPot::Result> closed;
  GoldModeDialog& d = runDamageDialog(10, &closed);
  EXPECT_NE(d.pot().badge(), nullptr);
  EXPECT_TRUE(shows(*d.panel(), MultiLanguage::get("label_gold_level") + "1"));
  EXPECT_EQ(d.pot().remainingText(), "10/10");
  EXPECT_FLOAT_EQ(d.pot().mask()->xScale(), 0.1f);
  EXPECT_FALSE(d.okButton().isVisible());
  // The opening takes 500 ms and each hit 400 ms. The extra 50 ms puts the check just past the
  // fourth hit and well before the fifth.
  runMs(500);
  runMs(400 * 4 + 50);
  EXPECT_EQ(d.hitsDone(), 4);
  EXPECT_EQ(d.pot().remainingText(), "2/10");
  // Four hits of 2 make 8 of 10, so the gauge is at 0.8 of its full 288. An empty gauge keeps a
  // scale of 0.1, as checked above.
  EXPECT_NEAR(d.pot().mask()->xScale(), 288 * 0.8f, 0.01);
  ModalStack::back();  // the back key has nothing to press yet
  EXPECT_FALSE(d.isClosing());
  runMs(400);
  EXPECT_EQ(d.hitsDone(), 5);
  EXPECT_EQ(d.pot().stage(), 6);
  ASSERT_NE(d.flash(), nullptr);
  EXPECT_FLOAT_EQ(d.flash()->xScale(), 0.01f);
  runMs(2000 + 50);
  // The halves and the prize, and the flash fading.
  EXPECT_EQ(d.pot().potImage()->isRemoved(), true);
  EXPECT_EQ(countImages(*d.panel(), "broken_pot_left.png"), 1);
  ASSERT_NE(d.prize(), nullptr);
  EXPECT_TRUE(shows(*d.prize(), MultiLanguage::get("label_gold_prize_bike")));
  EXPECT_EQ(countImages(*d.prize(), "player2.png"), 1);
  EXPECT_TRUE(d.okButton().isVisible());
  // The button appears with the prize but stays disabled while the flash fades, so a tap in that
  // last second cannot close the dialog.
  EXPECT_FALSE(d.okButton().isEnabled);
  runMs(1000 + 50);
  EXPECT_TRUE(d.okButton().isEnabled);
  tapOn(d.okButton());
  runMs(600);
  ASSERT_TRUE(closed.has_value());
  EXPECT_TRUE(closed->isBroken);
  EXPECT_EQ(closed->prizeType, "costume");
  EXPECT_EQ(closed->prizeValue, 2);

  recordGold(*closed, 10);
  EXPECT_TRUE(SaveData::isEnabledCostume(2));
  EXPECT_TRUE(SaveData::hasNewCostume());
  EXPECT_EQ(SaveData::getGoldModeLevel(), 2);
  EXPECT_EQ(SaveData::getGoldDamage(), 0);
}

TEST_F(GoldPotTest, LevelThreeWithTenSavedAndFortyRunBreaksOnTheThirdHit) {
  REQUIRE_GOLD_IMAGES();
  SaveData::setGoldModeLevel(3);
  SaveData::setGoldDamage(10);
  SaveData::setLife(2);
  // A recovery time is already running with 2 lives. The prize of 10 brings them to 12, and the
  // time must then be back at 0.
  SaveData::setLifeTime(engine::now() - 10);
  std::optional<GoldPot::Result> closed;
  GoldModeDialog& d = runDamageDialog(40, &closed);
  EXPECT_EQ(d.pot().stage(), 3);  // 10 / 5 = 2, plus 1
  EXPECT_EQ(d.pot().remainingText(), "20/30");
  runMs(500 + 400 * 2 + 50);
  EXPECT_EQ(d.pot().remainingText(), "4/30");  // 30 - floor(26)
  runMs(400);
  EXPECT_EQ(d.hitsDone(), 3);
  EXPECT_EQ(d.pot().remainingText(), "0/30");
  runMs(400 * 2);
  EXPECT_EQ(d.hitsDone(), 3);  // the last two were cancelled
  // Covers the 2000 ms of flash and the 1000 ms fade, with some slack, so the back key finds OK
  // enabled.
  runMs(3100);
  ASSERT_NE(d.prize(), nullptr);
  EXPECT_TRUE(shows(*d.prize(), "10" + MultiLanguage::get("label_gold_prize_life")));
  ModalStack::back();
  runMs(600);
  ASSERT_TRUE(closed.has_value());
  recordGold(*closed, 40);
  EXPECT_EQ(SaveData::getLife(), 12);
  EXPECT_EQ(SaveData::getLifeTime(), 0);
  EXPECT_EQ(SaveData::getGoldModeLevel(), 4);
  EXPECT_EQ(SaveData::getGoldDamage(), 0);
}

// Without a break there is no flash to wait for, so OK is usable right after the fifth hit. The 10
// damage stays in the save and counts towards the same level 2 pot on the next ride.
TEST_F(GoldPotTest, AnUnbrokenPotShowsOkAfterTheFifthHitAndKeepsTheDamage) {
  REQUIRE_GOLD_IMAGES();
  SaveData::setGoldModeLevel(2);
  std::optional<GoldPot::Result> closed;
  GoldModeDialog& d = runDamageDialog(10, &closed);
  runMs(500 + 400 * 5 + 50);
  EXPECT_EQ(d.flash(), nullptr);
  EXPECT_TRUE(d.okButton().isVisible());
  EXPECT_TRUE(d.okButton().isEnabled);
  EXPECT_EQ(d.pot().remainingText(), "10/20");
  ModalStack::back();
  runMs(600);
  ASSERT_TRUE(closed.has_value());
  EXPECT_FALSE(closed->isBroken);
  recordGold(*closed, 10);
  EXPECT_EQ(SaveData::getGoldDamage(), 10);
  EXPECT_EQ(SaveData::getGoldModeLevel(), 2);
}

TEST_F(GoldPotTest, LevelNineGoesToTheExtraPotWhichRepeatsWithARandomPrize) {
  REQUIRE_GOLD_IMAGES();
  SaveData::setGoldModeLevel(9);
  SaveData::setGoldDamage(80);
  // Skips the dialog and records a broken pot directly: 80 saved plus 10 from this run. The level
  // stays at 9 and a separate flag marks the move to the extra pot.
  recordGold(GoldPot::prizeFor(GoldPot::current()), 10);
  EXPECT_EQ(SaveData::getGoldModeLevel(), 9);
  EXPECT_TRUE(SaveData::isExtraGoldMode());
  const GoldPot::Pot extra = GoldPot::current();
  EXPECT_TRUE(extra.extra);
  EXPECT_EQ(extra.hp, 100);
  EXPECT_EQ(extra.imageId, 10);

  // A set drops repeats, so forty draws must leave exactly the two possible prizes, in whatever
  // order they came.
  std::set<std::string> prizes;
  for (int i = 0; i < 40; ++i) {
    const GoldPot::Result r = GoldPot::prizeFor(extra);
    prizes.insert(r.prizeType + std::to_string(r.prizeValue));
  }
  EXPECT_EQ(prizes, (std::set<std::string>{"gem30", "life10"}));

  std::optional<GoldPot::Result> closed;
  SaveData::setGoldDamage(90);
  GoldModeDialog& d = runDamageDialog(10, &closed);
  EXPECT_EQ(d.pot().badge(), nullptr);  // no level badge on the extra pot
  EXPECT_FALSE(shows(*d.panel(), MultiLanguage::get("label_gold_level") + "9"));
  // Opening, five hits of 400 ms, the flash, then the fade with slack. All five hits are needed,
  // since 90 + 10 reaches 100 only on the last.
  runMs(500 + 2000 + 2000 + 1100);
  ModalStack::back();
  runMs(600);
  ASSERT_TRUE(closed.has_value() && closed->isBroken);
  // The prize is random, either gems or lives, so the test compares the sum of both. It grows by
  // prizeValue whichever one was drawn.
  const int gems = SaveData::getLotGemNum(), lives = SaveData::getLife();
  recordGold(*closed, 10);
  EXPECT_TRUE(SaveData::isExtraGoldMode());
  EXPECT_EQ(SaveData::getGoldModeLevel(), 9);
  EXPECT_EQ(SaveData::getLotGemNum() + SaveData::getLife(), gems + lives + closed->prizeValue);
}

TEST_F(GoldPotTest, TheRetryChainGivesOneTwoThenThreeBigGemsAndRecordsNothing) {
  REQUIRE_GOLD_IMAGES();
  SaveData::setGoldModeLevel(2);
  SaveData::setGoldDamage(10);
  SaveData::save();
  // Saved first so the file matches the memory. Comparing the whole text later catches a change in
  // any stored field.
  const std::string before = *engine::readFile(SaveData::filePath());
  runState().isFreeLife = true;
  std::vector<int> gems;
  for (int chain = 0; chain < 4; ++chain) {
    SCOPED_TRACE(chain);
    runState().goldDamage = 0;
    // Leftovers of a missed run, set to non-zero values so that the checks for 0 after the ready
    // button prove they were cleared.
    runState().scoreDistance = 321;
    runState().superDropCnt = 2;
    std::vector<std::string> heard;
    RetryGoldModeDialog& offer =
        RetryGoldModeDialog::open(*layer, [&](const DialogEvent& e) { heard.push_back(e.name); });
    EXPECT_TRUE(shows(*offer.panel(), MultiLanguage::get(RetryGoldModeDialog::retryLineKey(chain))));
    EXPECT_EQ(offer.pot().remainingText(), "10/20");
    runMs(600);
    tapOn(offer.retryButton());
    ASSERT_EQ(engine::Alert::openCount(), 1);  // no bridge: the retry comes anyway
    EXPECT_EQ(engine::Alert::top()->message(), MultiLanguage::get("sys_message_no_retry_video"));
    engine::Alert::top()->press(1);
    runMs(650);
    EXPECT_EQ(heard, (std::vector<std::string>{"retry"}));

    ReadyDialog& ready = ReadyDialog::open(*layer);
    runMs(600);
    ModalStack::back();  // does nothing
    EXPECT_TRUE(ready.readyButton().isEnabled);
    tapOn(ready.readyButton());
    EXPECT_EQ(runState().gameMode, GameMode::Gold);
    // Nothing in the loop resets this count, so it rises by one with each retry. The gem number
    // follows it up to 3 and stays there on the fourth retry.
    EXPECT_EQ(runState().continueCount, chain + 1);
    EXPECT_TRUE(runState().isFreeLife);
    EXPECT_EQ(runState().scoreDistance, 0);
    EXPECT_EQ(runState().superDropCnt, 0);
    gems.push_back(runState().superDropNum);
    runMs(1600);
    EXPECT_FLOAT_EQ(ready.heart().xScale(), ReadyDialog::SWELL_SCALE);
    // Takes the ready dialog down at once, so the next pass does not open its offer on top of it.
    ready.dismissNow();
  }
  EXPECT_EQ(gems, (std::vector<int>{1, 2, 3, 3}));
  // Nothing of the missed runs reached the save beyond the video count.
  SaveData::setGoldVideoCount(0);
  // The video count was put back to 0 just before, so the file can equal the earlier copy only if
  // nothing else changed.
  SaveData::save();
  EXPECT_EQ(*engine::readFile(SaveData::filePath()), before);
}

TEST_F(GoldPotTest, DecliningTheRetryReportsCanceledWithTheDamageUnchanged) {
  REQUIRE_GOLD_IMAGES();
  SaveData::setGoldDamage(5);  // under the first pot's 10: a pot still standing
  std::vector<std::string> heard;
  RetryGoldModeDialog& offer =
      RetryGoldModeDialog::open(*layer, [&](const DialogEvent& e) { heard.push_back(e.name); });
  ModalStack::back();  // still opening
  runMs(600);
  EXPECT_TRUE(heard.empty());
  tapOn(offer.noRetryButton());
  runMs(600);
  EXPECT_EQ(heard, (std::vector<std::string>{"canceled"}));
  EXPECT_EQ(SaveData::getGoldDamage(), 5);
  EXPECT_EQ(SaveData::getGoldVideoCount(), 0);
}

TEST_F(GoldPotTest, TheRetryVideoAlternatesNetworksAndAWatchedOneNeedsNoAlert) {
  REQUIRE_GOLD_IMAGES();
  useBridge();
  std::vector<std::string> seen;
  for (int i = 0; i < 2; ++i) {
    std::vector<std::string> heard;
    RetryGoldModeDialog& offer =
        RetryGoldModeDialog::open(*layer, [&](const DialogEvent& e) { heard.push_back(e.name); });
    runMs(600);
    // Drops the calls made while opening, so what is found below comes from the tap alone.
    bridge->calls.clear();
    tapOn(offer.retryButton());
    EXPECT_FALSE(offer.noRetryButton().isEnabled);
    // Each pass adds two entries, the network and then its analytics event, so seen[0] and seen[1]
    // belong to the first video, seen[2] and seen[3] to the second.
    seen.push_back(bridge->callsStartingWith("showUnityAd").empty() ? "vungle" : "unityad");
    seen.push_back(bridge->callsStartingWith("sendAnalyticsEvent(ViewdRetryGoldPot").front());
    answerVideo(true);
    EXPECT_EQ(engine::Alert::openCount(), 0);
    runMs(600);
    EXPECT_EQ(heard, (std::vector<std::string>{"retry"}));
  }
  EXPECT_EQ(seen[0], "unityad");
  EXPECT_NE(seen[1].find("ViewdRetryGoldPotUnityAds"), std::string::npos);
  EXPECT_EQ(seen[2], "vungle");
  EXPECT_NE(seen[3].find("ViewdRetryGoldPotVungle"), std::string::npos);
  EXPECT_EQ(SaveData::getGoldVideoCount(), 2);
}

}  // namespace
