/*
 * Follows the lottery from the counter to the drawn skill. LotDialog1 is the counter: with too few
 * gems its draw button leads to LotVideoDialog, with a skill in hand to LotDialog2, and a draw
 * ends in LotResultDialog. Opening the result dialog takes 10 gems, picks the skill and saves at
 * once; the reveal afterwards only shows and reports it. The tests therefore check the save right
 * after opening and the events after the reveal. The counter stays open underneath and has to show
 * each change in gems.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/SkillList.h"
#include "engine/platform/Platform.h"
#include "meta/LotDialog1.h"
#include "meta/LotDialog2.h"
#include "meta/LotResultDialog.h"
#include "meta/LotVideoDialog.h"
#include "progress/Progress.h"
#include "support/FreshGame.h"
#include "support/MetaFixture.h"

namespace {

const auto kLotImages = {"dialog_back.png", "mydialog_button_black.png", "lot.png",
                         "lot_second.png",  "effect_shiny.png",          "lot_01.png",
                         "lot_00.png",      "button_true.png",           "item_score.png"};
#define REQUIRE_LOT_IMAGES()                                                       \
  do {                                                                             \
    if (!haveImages(kLotImages)) GTEST_SKIP() << "generated images not built yet"; \
  } while (0)

class LotteryTest : public MetaFixture {
 protected:
  std::vector<std::string> events;
  // Turns an event into "name:value", or just the name when the value is 0. The listener captures
  // the fixture, so events from different dialogs land in one list in the order they came.
  DialogListener record() {
    return
        [this](const DialogEvent& e) { events.push_back(e.value ? e.name + ":" + std::to_string(e.value) : e.name); };
  }
  // Opens a draw and lets its reveal run to the end.
  LotResultDialog& drawOnce() {
    LotResultDialog& d = LotResultDialog::open(*layer, record());
    // The reveal is still running at 1000 ms and over by 1600 ms.
    runMs(1600);
    return d;
  }
};

// The repair would do nothing for a player with full lives, so at 7 or more it is left out of the
// pool and each of the six other skills becomes likelier.
TEST(LotteryPool, SevenLivesLeaveTheRepairOutThreeLetItIn) {
  const std::vector<int> six = {SkillList::HIGHER_JUMPS,    SkillList::LONGER_MAGIC_POT, SkillList::BIGGER_LIGHTS,
                                SkillList::NO_MORE_LUCIFER, SkillList::UGLIER_BIRDS,     SkillList::BIG_GEM_BONUS};
  EXPECT_EQ(LotResultDialog::pool(7), six);
  EXPECT_EQ(LotResultDialog::pool(12), six);
  std::vector<int> seven = six;
  seven.push_back(SkillList::BIKE_REPAIR);
  EXPECT_EQ(LotResultDialog::pool(3), seven);
  EXPECT_EQ(LotResultDialog::pool(0), seven);
}

TEST_F(LotteryTest, DrawsAreUniformAndNeverTheFiveJokeSkills) {
  struct Case {
    int lives;
    size_t kinds;
  };
  for (const Case c : {Case{3, 7}, Case{7, 6}}) {
    std::map<int, int> seen;
    const int draws = 1400;
    for (int i = 0; i < draws; ++i) ++seen[LotResultDialog::pick(c.lives)];
    // count() is used because seen[never] would insert the key and spoil the size check that
    // follows.
    for (int never : {6, 7, 8, 10, 11}) EXPECT_EQ(seen.count(never), 0u) << never;
    EXPECT_EQ(seen.size(), c.kinds);
    const double expected = static_cast<double>(draws) / static_cast<double>(c.kinds);
    // With 7 kinds each is expected 200 times and may be off by 60; with 6 kinds about 233 and 70.
    // One standard deviation is about 13 to 14, so an even draw stays well inside.
    for (auto& [skill, n] : seen) EXPECT_NEAR(n, expected, expected * 0.3) << skill;
  }
}

TEST_F(LotteryTest, TheDrawIsCommittedBeforeTheRevealAndTheRepairRefillsLives) {
  REQUIRE_LOT_IMAGES();
  SaveData::setLife(3);
  SaveData::setLifeTime(engine::now() - 100);
  SaveData::setLotGemNum(25);
  // Find a seed whose first pick is the repair, so the test does not lean on luck.
  for (uint64_t seed = 1;; ++seed) {
    engine::seedRandom(seed);
    // The trial pick uses up random numbers, so the same seed is set again for the dialog to
    // repeat it. This relies on pick(3) matching the 3 lives saved above and on the dialog drawing
    // no other random number first.
    if (LotResultDialog::pick(3) == SkillList::BIKE_REPAIR) {
      engine::seedRandom(seed);
      break;
    }
  }
  LotResultDialog& d = LotResultDialog::open(*layer, record());
  EXPECT_EQ(d.skill(), SkillList::BIKE_REPAIR);
  // On disk at once, before any of the reveal.
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  // The repair is used up on the spot: lives go from 3 to 7, the recovery time stops and no skill
  // is held. The draw costs 10 of the 25 gems.
  EXPECT_EQ(SaveData::getLife(), 7);
  EXPECT_EQ(SaveData::getLifeTime(), 0);
  EXPECT_EQ(SaveData::getSkillNo(), 0);
  EXPECT_EQ(SaveData::getLotGemNum(), 15);
  EXPECT_EQ(SaveData::getTotalGachaCount(), 1);
  EXPECT_TRUE(events.empty());

  runMs(1000);
  EXPECT_FALSE(d.isRevealed());
  EXPECT_FALSE(d.closeButton().isEnabled);
  runMs(600);
  EXPECT_TRUE(d.isRevealed());
  // The draw is reported before the refill, and the second value is the number of lives added, 7 -
  // 3 = 4.
  EXPECT_EQ(events, (std::vector<std::string>{"lot:5", "repairedAllBike:4"}));
  EXPECT_TRUE(d.closeButton().isEnabled);
  EXPECT_FLOAT_EQ(d.panel()->xScale(), 1);
  EXPECT_FLOAT_EQ(d.panel()->alpha(), 1);
}

TEST_F(LotteryTest, APrizeIsCongratulatedADudThudsAndTheShineTurnsUntilClosed) {
  REQUIRE_LOT_IMAGES();
  struct Case {
    int skill;
    bool congrats;
  };
  for (const Case c : {Case{SkillList::HIGHER_JUMPS, true}, Case{SkillList::UGLIER_BIRDS, false}}) {
    SCOPED_TRACE(c.skill);
    events.clear();
    // Seven lives keep the repair out, so the pool matches the pick(7) used to find the seed.
    SaveData::setLife(7);
    SaveData::setLotGemNum(10);
    for (uint64_t seed = 1;; ++seed) {
      engine::seedRandom(seed);
      if (LotResultDialog::pick(7) == c.skill) {
        engine::seedRandom(seed);
        break;
      }
    }
    LotResultDialog& d = drawOnce();
    ASSERT_EQ(d.skill(), c.skill);
    EXPECT_EQ(SaveData::getSkillNo(), c.skill);
    EXPECT_EQ(shows(*d.panel(), MultiLanguage::get("label_congrats")), c.congrats);
    runMs(100);
    // A prize leaves the panel straight at its usual height. A dud leaves it tilted by 5 degrees
    // and 20 lower.
    EXPECT_FLOAT_EQ(d.panel()->rotation(), c.congrats ? 0 : 5);
    EXPECT_FLOAT_EQ(d.panel()->y(), c.congrats ? 480 : 500);
    const float turned = d.shiny()->rotation();
    runMs(1000);
    EXPECT_NEAR(d.shiny()->rotation() - turned, 60, 2);  // 60 degrees a second
    tapOn(d.closeButton());
    EXPECT_EQ(events.back(), "willClose");
    // The shine goes as soon as closing starts, while the panel is still on its way out.
    EXPECT_TRUE(d.shiny()->isRemoved());
    runMs(600);
    EXPECT_EQ(events.back(), "closed");
    EXPECT_EQ(layer->numChildren(), 0);
  }
}

TEST_F(LotteryTest, TheThirtiethDrawUnlocksTheAchievementAndEveryLaterOneAsksAgain) {
  REQUIRE_LOT_IMAGES();
  useBridge();
  GameService::login();
  SaveData::setLotGemNum(100);
  // The three draws make the total 29, 30 and 31, so the first must not unlock and the other two
  // must. No time passes between them: the unlock is asked for on opening, and each new dialog
  // replaces the one before.
  SaveData::setTotalGachaCount(28);
  const std::string unlock = "unlockAchievement(" + GameService::identifier("lot") + ")";
  std::vector<size_t> unlocks;
  for (int i = 0; i < 3; ++i) {
    bridge->calls.clear();
    LotResultDialog::open(*layer, nullptr);
    unlocks.push_back(bridge->callsStartingWith(unlock).size());
    EXPECT_EQ(bridge->callsStartingWith("sendAnalyticsEvent(PlayLot").size(), 1u);
  }
  EXPECT_EQ(unlocks, (std::vector<size_t>{0, 1, 1}));
  EXPECT_EQ(SaveData::getTotalGachaCount(), 31);
}

TEST_F(LotteryTest, NineGemsLeadToTheVideoOfferAcceptedOrNot) {
  REQUIRE_LOT_IMAGES();
  struct Case {
    bool accept;
    int gems;
  };
  for (const Case c : {Case{true, 19}, Case{false, 9}}) {
    SCOPED_TRACE(c.accept);
    engine::setPlatform(engine::PlatformKind::Android);  // a phone without its bridge
    // One gem short of the price of 10, so the draw button has to lead to the offer.
    SaveData::setLotGemNum(9);
    // The first pass leaves the count raised, so the second has to compare with a value read at
    // its own start.
    const int videos = SaveData::getLotVideoCount();
    events.clear();
    LotDialog1& counter = LotDialog1::open(*layer, record());
    runMs(600);
    EXPECT_EQ(counter.gemText(), MultiLanguage::get("label_lot_gem") + "9");
    tapOn(counter.drawButton());
    LotVideoDialog* offer = DialogBase::showing<LotVideoDialog>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(DialogBase::showing<LotResultDialog>(), nullptr);
    runMs(600);
    // No bridge: the video fails at once and the alert says the gems come anyway.
    tapOn(c.accept ? offer->yesButton() : offer->noButton());
    if (c.accept) {
      ASSERT_EQ(engine::Alert::openCount(), 1);
      EXPECT_EQ(engine::Alert::top()->message(), MultiLanguage::get("sys_message_no_lot_video"));
      // The failed video alone pays nothing. The gems arrive only after the alert is pressed,
      // giving 9 + 10 = 19.
      EXPECT_EQ(SaveData::getLotGemNum(), 9);
      engine::Alert::top()->press(1);
      runMs(50);
    }
    runMs(600);
    EXPECT_EQ(SaveData::getLotGemNum(), c.gems);
    EXPECT_EQ(counter.gemText(), MultiLanguage::get("label_lot_gem") + std::to_string(c.gems));
    EXPECT_EQ(SaveData::getLotVideoCount(), videos + (c.accept ? 1 : 0));
    // The counter passes on the added gems but not the closing of the offer, and a declined offer
    // leaves the list empty.
    EXPECT_EQ(events, c.accept ? std::vector<std::string>{"addedGems:10"} : std::vector<std::string>{});
    EXPECT_EQ(DialogBase::showing<LotVideoDialog>(), nullptr);
    tapOn(counter.closeButton());
    runMs(600);
    EXPECT_EQ(events.back(), "closed");
  }
}

TEST_F(LotteryTest, TheVideoNetworkAlternatesAndAWatchedVideoPaysWithoutAnAlert) {
  REQUIRE_LOT_IMAGES();
  useBridge();
  std::vector<std::string> shown;
  for (int i = 0; i < 2; ++i) {
    // Emptied on each pass, so a balance of 10 shows that one video pays exactly once.
    SaveData::setLotGemNum(0);
    LotVideoDialog& offer = LotVideoDialog::open(*layer, record());
    runMs(600);
    bridge->calls.clear();
    tapOn(offer.yesButton());
    // Both buttons go off while the video runs, so a second tap can neither start another video
    // nor decline this one.
    EXPECT_FALSE(offer.yesButton().isEnabled);
    EXPECT_FALSE(offer.noButton().isEnabled);
    shown.push_back(bridge->callsStartingWith("showUnityAd").empty() ? "vungle" : "unityad");
    answerVideo(true);
    EXPECT_EQ(engine::Alert::openCount(), 0);
    EXPECT_EQ(SaveData::getLotGemNum(), 10);
    runMs(600);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"unityad", "vungle"}));
  EXPECT_EQ(SaveData::getLotVideoCount(), 2);
}

TEST_F(LotteryTest, DrawingWhileHoldingASkillGoesThroughDrawAgainAndReplacesIt) {
  REQUIRE_LOT_IMAGES();
  SaveData::setLotGemNum(30);
  SaveData::setSkillNo(SkillList::BIG_GEM_BONUS);
  LotDialog1& counter = LotDialog1::open(*layer, record());
  runMs(600);

  // Left without drawing: the skill and the gems stay.
  tapOn(counter.drawButton());
  LotDialog2* again = DialogBase::showing<LotDialog2>();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(shows(*again->panel(), SkillList::getData(SkillList::BIG_GEM_BONUS).name));
  runMs(600);
  tapOn(again->closeButton());
  runMs(600);
  EXPECT_EQ(SaveData::getSkillNo(), SkillList::BIG_GEM_BONUS);
  EXPECT_EQ(SaveData::getLotGemNum(), 30);
  EXPECT_TRUE(events.empty());

  tapOn(counter.drawButton());
  // Looked up again because the first draw-again dialog has closed and the old pointer no longer
  // refers to the one on screen.
  again = DialogBase::showing<LotDialog2>();
  ASSERT_NE(again, nullptr);
  runMs(600);
  tapOn(again->drawButton());
  LotResultDialog* draw = DialogBase::showing<LotResultDialog>();
  ASSERT_NE(draw, nullptr);
  // Paid when the result dialog opens, 30 - 10, before the new skill is revealed.
  EXPECT_EQ(SaveData::getLotGemNum(), 20);
  runMs(1600);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "lot:" + std::to_string(draw->skill()));
  EXPECT_EQ(SaveData::getSkillNo(), draw->skill());
  tapOn(draw->closeButton());
  // Draw-again goes at once as the draw starts closing; the counter shows the spend.
  EXPECT_EQ(DialogBase::showing<LotDialog2>(), nullptr);
  EXPECT_EQ(counter.gemText(), MultiLanguage::get("label_lot_gem") + "20");
  runMs(600);
  EXPECT_EQ(events.size(), 1u);  // "usedGem" and the inner "closed" stay with the counter
  EXPECT_TRUE(counter.isOpen());
  EXPECT_TRUE(counter.drawButton().isEnabled);
  ModalStack::back();
  runMs(600);
  EXPECT_EQ(events.back(), "closed");
  EXPECT_EQ(layer->numChildren(), 0);
}

TEST_F(LotteryTest, TheShineLiesBetweenTheDimAndThePanelAndGoesWithTheDialogHoweverItEnds) {
  REQUIRE_LOT_IMAGES();
  // Enough for the two draws below, at 10 gems each.
  SaveData::setLotGemNum(20);
  LotResultDialog& d = LotResultDialog::open(*layer, nullptr);
  ASSERT_EQ(layer->numChildren(), 3);
  EXPECT_EQ(layer->child(0).get(), d.blocker());
  EXPECT_EQ(layer->child(1).get(), d.shiny());
  EXPECT_EQ(layer->child(2).get(), d.panel());
  // Dropped without closing (a replacement, a scene going): nothing stays.
  LotResultDialog::open(*layer, nullptr);
  // Still three children and not six: the replaced dialog took its dim, shine and panel with it.
  frames(2);
  EXPECT_EQ(layer->numChildren(), 3);
  testsupport::restartGame();  // the app's end takes the showing one down
  EXPECT_EQ(layer->numChildren(), 0);
}

TEST_F(LotteryTest, TheBackKeyClosesOnlyOnceTheRevealIsOver) {
  REQUIRE_LOT_IMAGES();
  SaveData::setLotGemNum(10);
  LotResultDialog::open(*layer, record());
  runMs(500);
  ModalStack::back();
  runMs(1100);
  // The early press is dropped, not kept for later: the reveal has ended by now and the dialog has
  // still not begun to close.
  EXPECT_EQ(std::count(events.begin(), events.end(), "willClose"), 0);
  ModalStack::back();
  runMs(600);
  EXPECT_EQ(events.back(), "closed");
}

}  // namespace
