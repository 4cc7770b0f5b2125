/*
 * Checks how the main menu turns saved progress into hearts, a refill timer, badges and an opening
 * dialog, and what its buttons and the back key then do. Tests write lives, flags, clock and
 * platform first and open the menu afterwards, because the state at opening decides what is built
 * and which dialog comes up. Taps, passing frames or direct calls to the menu's handlers then
 * drive it, and the results are read from the menu, the save, the run state and the recorded
 * sounds.
 */
#include <gtest/gtest.h>

#include "MetaTestKit.h"
#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/SkillList.h"
#include "engine/Runtime.h"
#include "meta/MainMenu.h"
#include "meta/QuitDialog.h"
#include "meta/RepairDialog.h"
#include "progress/SaveData.h"

namespace {

class MainMenuTest : public metatest::MetaTest {
 protected:
  // The menu belongs to MainMenu, and the reference is good only until the menu is dismissed,
  // which TearDown does at the latest.
  MainMenu& open() {
    MainMenu& m = MainMenu::open(*layer);
    runMs(600);  // the rows have slid in
    return m;
  }
};

constexpr GameMode N = GameMode::Normal, G = GameMode::Gold;

// One place in the stage cycle, the modes expected on the first five hearts from there, and the
// mode the play button should offer, which is that of the first heart.
struct HeartCase {
  int stageIndex;
  std::vector<GameMode> modes;
  GameMode playMode;
};

class MainMenuHearts : public MainMenuTest, public ::testing::WithParamInterface<HeartCase> {};

TEST_P(MainMenuHearts, EachHeartCarriesTheModeOfItsPlaceInTheCycle) {
  const HeartCase& c = GetParam();
  SaveData::setLife(5);
  SaveData::setLifeTime(now() - 10);
  // Heart i stands for place stageIndex + i. From 3 the hearts cover places 3 to 7 and only place
  // 4 is gold; from 8 they cover 8 to 12, with gold at both ends.
  SaveData::setGameModeIndex(c.stageIndex);
  MainMenu& m = open();
  ASSERT_EQ(m.heartCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m.heartMode(i), c.modes[static_cast<size_t>(i)]) << "heart " << i + 1;
  EXPECT_EQ(m.playMode(), c.playMode);
  EXPECT_FALSE(m.isOverLifeShown());
  EXPECT_TRUE(m.hasTimerBox());
  // A heart added later goes on with the sequence: the sixth place.
  SaveData::setLife(6);
  // The save and the row are changed separately: addHearts takes the number of new hearts, not the
  // new total.
  m.addHearts(1);
  EXPECT_EQ(m.heartMode(5), MainMenu::modeAt(c.stageIndex + 5));
}

INSTANTIATE_TEST_SUITE_P(StageIndex, MainMenuHearts,
                         ::testing::Values(HeartCase{3, {N, G, N, N, N}, N}, HeartCase{8, {G, N, N, N, G}, G}));

TEST_F(MainMenuTest, TwelveLivesShowSevenHeartsAndTheFiveAboveInTheBox) {
  SaveData::setLife(12);
  // A life time of 0 means that no refill is running, so there is neither a timer box nor a
  // listener. The row stops at 7 hearts, and 12 - 7 = 5 goes into the box.
  SaveData::setLifeTime(0);
  MainMenu& m = open();
  EXPECT_EQ(m.heartCount(), 7);
  EXPECT_TRUE(m.isOverLifeShown());
  EXPECT_EQ(m.overLifeText(), "5");
  EXPECT_FALSE(m.hasTimerBox());
  EXPECT_FALSE(m.isListeningToLifeTimer());
}

TEST_F(MainMenuTest, TheLifeTimerRefillsHeartsAndLeavesWhenTheRowIsFull) {
  SaveData::setLife(6);
  // With 300 seconds gone the timer shows 1:00, so a life takes 360 seconds. The 61 seconds added
  // below pass that mark, and the sixth life becomes the seventh.
  SaveData::setLifeTime(now() - 300);
  MainMenu& m = open();
  ASSERT_TRUE(m.isListeningToLifeTimer());
  LifeTimer::check();
  EXPECT_EQ(m.timerText(), "+1 1:00");
  clock_->advance(61);
  LifeTimer::check();
  EXPECT_EQ(SaveData::getLife(), 7);
  EXPECT_EQ(m.heartCount(), 7);
  EXPECT_EQ(m.timerText(), "Ready!");
  // The listener goes as soon as the row is full, while the text still says "Ready!"; the box
  // itself gets another 300 ms to leave.
  EXPECT_FALSE(m.isListeningToLifeTimer());
  runMs(300);
  EXPECT_FALSE(m.hasTimerBox());
}

struct SundayCase {
  int hour, minute;
  bool event;
};

class MainMenuSunday : public MainMenuTest, public ::testing::WithParamInterface<SundayCase> {};

TEST_P(MainMenuSunday, ThePartyRefillsLivesAndPlaysGoldForFreeUntilSixInTheEvening) {
  const SundayCase& c = GetParam();
  // The clock must be set before the life time below, which is computed from now().
  setLocal(2026, 12, 20, c.hour, c.minute, 0);  // a Sunday
  SaveData::setLife(2);
  SaveData::setLifeTime(now() - 100);
  // Place 1 is a normal one, as the case after six shows, so gold during the party comes from the
  // event and not from the cycle.
  SaveData::setGameModeIndex(1);
  SaveData::setStartedEventFlg(true);  // the party's start dialog was closed today
  MainMenu& m = open();
  EXPECT_EQ(m.isEvent(), c.event);
  if (c.event) {
    EXPECT_EQ(SaveData::getLife(), 7);
    EXPECT_EQ(SaveData::getLifeTime(), 0);
    EXPECT_EQ(m.openingDialog(), "");
  } else {
    EXPECT_EQ(SaveData::getLife(), 2);
    // The started flag is still set although the party is over, and that brings up the closing
    // dialog. Closing it clears the flag, and only then is play pressed.
    EXPECT_EQ(m.openingDialog(), "endEvent");
    ModalStack::back();  // the end-of-party dialog goes first
    runMs(600);
    EXPECT_FALSE(SaveData::isStartedEvent());
  }
  tapOn(m.playButton());
  ASSERT_TRUE(m.isStarted());
  EXPECT_EQ(runState().gameMode, c.event ? GameMode::Gold : GameMode::Normal);
  EXPECT_EQ(runState().isFreeLife, c.event);
}

// The two cases sit on either side of the limit: 17:59 still belongs to the party, 18:00 no longer
// does.
INSTANTIATE_TEST_SUITE_P(Hours, MainMenuSunday, ::testing::Values(SundayCase{17, 59, true}, SundayCase{18, 0, false}));

TEST_F(MainMenuTest, NoLivesAtOpeningOffersTheRepairAndNoEventDialog) {
  SaveData::setLife(0);
  SaveData::setLifeTime(now() - 10);
  // The flag that calls for the end-of-party dialog in the Sunday test is set here too, so the
  // test shows that the repair offer takes precedence.
  SaveData::setStartedEventFlg(true);
  MainMenu& m = open();
  EXPECT_EQ(m.openingDialog(), "repair");
  ASSERT_NE(DialogBase::showing<RepairDialog>(), nullptr);
  EXPECT_FALSE(m.isIdle());
  // Play with no lives offers the repair again and starts nothing.
  DialogBase::showing<RepairDialog>()->noButton().press();
  runMs(600);
  ASSERT_TRUE(m.isIdle());
  tapOn(m.playButton());
  EXPECT_FALSE(m.isStarted());
  EXPECT_NE(DialogBase::showing<RepairDialog>(), nullptr);
}

// An empty badge text stands for a badge that is not shown.
struct GemCase {
  int gems;
  std::string badge;
};

class MainMenuLotBadge : public MainMenuTest, public ::testing::WithParamInterface<GemCase> {};

TEST_P(MainMenuLotBadge, CountsTheDrawsTheGemsPayFor) {
  SaveData::setLotGemNum(GetParam().gems);
  MainMenu& m = open();
  EXPECT_EQ(m.lotBadge(), GetParam().badge);
  EXPECT_EQ(m.isLotBadgeShown(), !GetParam().badge.empty());
}

// A draw costs ten gems and the rest is dropped: 999 gives 99, 9 gives none. 1000 would give 100,
// which is capped to "99+".
INSTANTIATE_TEST_SUITE_P(Gems, MainMenuLotBadge,
                         ::testing::Values(GemCase{1000, "99+"}, GemCase{999, "99"}, GemCase{9, ""}, GemCase{10, "1"}));

TEST_F(MainMenuTest, TheHeartFrameGivesOneLifeOnTheTenthTapWithNoLivesOncePerDay) {
  SaveData::setLife(0);
  SaveData::setLifeTime(now() - 10);
  MainMenu& m = open();
  // Opening with no lives brings up the repair offer, which has to be gone before taps can reach
  // the heart frame.
  DialogBase::showing<RepairDialog>()->noButton().press();
  runMs(600);
  for (int i = 0; i < 9; ++i) tapOn(m.heartFrameButton());
  EXPECT_EQ(plays("hit"), 9);
  EXPECT_EQ(SaveData::getLife(), 0);
  EXPECT_EQ(m.heartCount(), 0);
  // The tenth tap plays "crow" in place of "hit", so the hit count stays at nine while the life
  // and its heart arrive.
  tapOn(m.heartFrameButton());
  EXPECT_EQ(plays("hit"), 9);
  EXPECT_EQ(plays("crow"), 1);
  EXPECT_EQ(SaveData::getLife(), 1);
  EXPECT_EQ(m.heartCount(), 1);
  EXPECT_TRUE(SaveData::isDailySecretLife());
  // Spent again the same day, the frame stays quiet.
  SaveData::setLife(0);
  for (int i = 0; i < 10; ++i) tapOn(m.heartFrameButton());
  EXPECT_EQ(plays("hit"), 9);
  EXPECT_EQ(SaveData::getLife(), 0);
}

TEST_F(MainMenuTest, FivePlayTapsStartOneRunWithTheSecretSound) {
  SaveData::setLife(3);
  SaveData::setSkillNo(SkillList::BIG_GEM_BONUS);
  MainMenu& m = open();
  tapOn(m.playButton());
  ASSERT_TRUE(m.isStarted());
  EXPECT_EQ(runState().superDropNum, 1);  // the skill's big gem, already held
  runState().superDropCnt = 9;            // a second start would reset the run
  // Once the run is starting the other buttons are off, but play stays on so that further taps can
  // be counted.
  EXPECT_FALSE(m.settingsButton().isEnabled);
  EXPECT_FALSE(m.lotteryButton().isEnabled);
  EXPECT_FALSE(m.heartFrameButton().isEnabled);
  EXPECT_TRUE(m.playButton().isEnabled);
  // With the tap that started the run these make four, one short of the secret. The fifth sets it;
  // the sixth is still counted but plays no "start".
  for (int i = 0; i < 3; ++i) tapOn(m.playButton());
  EXPECT_FALSE(SecretMode::isSecretSound());
  tapOn(m.playButton());
  EXPECT_TRUE(SecretMode::isSecretSound());
  tapOn(m.playButton());
  EXPECT_EQ(m.playTaps(), 6);
  EXPECT_EQ(plays("start"), 5);
  EXPECT_EQ(runState().superDropCnt, 9);
  // The run is on its way: the back key does nothing now.
  ModalStack::back();
  EXPECT_FALSE(engine::exitRequested());
}

TEST_F(MainMenuTest, TheBackKeyAsksBeforeLeavingTheAppUnlessADialogIsOnTop) {
  struct Case {
    const char* what;
    engine::PlatformKind platform;
    bool asks;
  };
  const Case cases[] = {{"desktop", engine::PlatformKind::Desktop, true},
                        {"iOS", engine::PlatformKind::IOS, true},
                        {"Android", engine::PlatformKind::Android, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::setPlatform(c.platform);
    SaveData::setLife(0);
    SaveData::setLifeTime(now() - 10);
    MainMenu& m = open();
    ModalStack::back();  // the repair offer hears it: "no"
    EXPECT_FALSE(engine::exitRequested());
    runMs(600);
    EXPECT_EQ(DialogBase::showing<RepairDialog>(), nullptr);
    EXPECT_TRUE(m.isIdle());
    ModalStack::back();
    EXPECT_EQ(engine::exitRequested(), !c.asks);
    EXPECT_EQ(DialogBase::showing<QuitDialog>() != nullptr, c.asks);
    if (c.asks) {
      EXPECT_FALSE(m.isIdle());
      // The quit dialog gets time to settle before the back key is pressed again as its answer.
      runMs(600);
      ModalStack::back();  // the second press is the answer
      EXPECT_TRUE(engine::exitRequested());
    }
    // Exit request, quit dialog and menu outlive a pass of the loop, so each is cleared here;
    // otherwise the next platform would be judged by what this one left.
    engine::clearExitRequest();
    if (auto* q = DialogBase::showing<QuitDialog>()) q->dismissNow();
    MainMenu::dismiss();
    engine::setPlatform(engine::PlatformKind::Desktop);
  }
}

TEST_F(MainMenuTest, SignedOutTheRankingButtonExplainsPerPlatform) {
  struct Case {
    engine::PlatformKind platform;
    const char* title;
    size_t buttons;
    bool achievements;
  };
  for (const Case& c : {Case{engine::PlatformKind::Android, "sys_title_no_googleplay", 2, true},
                        Case{engine::PlatformKind::IOS, "sys_title_no_gamecenter", 1, false}}) {
    // The platform has to be set before opening, since it decides whether the menu gets an
    // achievements button.
    engine::setPlatform(c.platform);
    MainMenu& m = open();
    EXPECT_EQ(m.achievementButton() != nullptr, c.achievements);
    tapOn(m.rankingButton());
    auto alert = engine::Alert::top();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), MultiLanguage::get(c.title));
    EXPECT_EQ(alert->buttons().size(), c.buttons);
    alert->press(1);
    frames(1);
    // Asked to sign in, the buttons rest until the answer, here at once.
    EXPECT_TRUE(m.rankingButton().isEnabled);
    EXPECT_EQ(engine::Alert::top(), nullptr);
  }
}

TEST_F(MainMenuTest, TheNewCostumeBadgeBlinksUntilTheGarageIsPressed) {
  SaveData::setNewCostumeFlg(true);
  // The shared open() is avoided because its 600 ms would shift the blink. Counted from opening,
  // the badge is lit at about 780 ms, dark at 820 and lit again at 1020.
  MainMenu& m = MainMenu::open(*layer);
  ASSERT_TRUE(m.isCostumeBadgeShown());
  runMs(780);
  EXPECT_TRUE(m.isCostumeBadgeLit());
  runMs(40);
  EXPECT_FALSE(m.isCostumeBadgeLit());
  runMs(200);
  EXPECT_TRUE(m.isCostumeBadgeLit());
  tapOn(m.garageButton());
  EXPECT_FALSE(m.isCostumeBadgeShown());
  EXPECT_FALSE(SaveData::hasNewCostume());
}

TEST_F(MainMenuTest, WhatItsDialogsReportUpdatesTheMenuAndTheFlags) {
  SaveData::setLife(5);
  SaveData::setLifeTime(now() - 10);
  MainMenu& m = open();
  // Gems and skill change behind the open menu, which must read them again when the lottery
  // reports. At ten gems a draw, 120 make "12".
  SaveData::setLotGemNum(120);
  SaveData::setSkillNo(3);
  m.onLotteryEvent(DialogEvent{"lot"});
  EXPECT_EQ(m.lotBadge(), "12");
  EXPECT_EQ(m.skillText(), SkillList::getData(3).name);
  SaveData::setLife(7);
  // The 2 matches the lives gained, from 5 to 7; the save is raised first, and the event then
  // brings the row and the timer up to date.
  m.onLotteryEvent(DialogEvent{"repairedAllBike", 2});
  EXPECT_EQ(m.heartCount(), 7);
  EXPECT_EQ(m.timerText(), "Ready!");
  EXPECT_FALSE(m.isListeningToLifeTimer());
  m.onStartEventClosed(DialogEvent{"closed"});
  EXPECT_TRUE(SaveData::isStartedEvent());
  m.onEndEventClosed(DialogEvent{"closed"});
  EXPECT_FALSE(SaveData::isStartedEvent());
  EXPECT_TRUE(SaveData::isShownPreEventDialog());
}

}  // namespace
