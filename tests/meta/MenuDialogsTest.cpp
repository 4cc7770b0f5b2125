/*
 * Presses the menu's buttons to open the real lottery, garage, settings and advert screens, and
 * checks that what happens in them comes back to the menu. The save is prepared before the menu
 * opens; a dialog is then found through DialogBase::showing, used by taps, and closed by its own
 * button or the back key. The waits between steps let a dialog arrive or leave, because the menu
 * counts as idle only when nothing is open above it.
 */
#include <gtest/gtest.h>

#include "MetaTestKit.h"
#include "core/MultiLanguage.h"
#include "meta/EventDialogs.h"
#include "meta/GarageDialog.h"
#include "meta/LotDialog1.h"
#include "meta/LotResultDialog.h"
#include "meta/SettingDialog.h"
#include "meta/TobrelAd.h"
#include "support/DisplayQuery.h"

namespace {

using testsupport::countImages;
using testsupport::shows;

// The menu's buttons reach the dialogs, and what the dialogs report shows in
// the menu.
class MenuDialogsTest : public metatest::MetaTest {
 protected:
  void TearDown() override { MetaTest::TearDown(); }
  MainMenu& open() {
    MainMenu& m = MainMenu::open(*layer);
    runMs(600);
    return m;
  }
};

TEST_F(MenuDialogsTest, ABikeRepairDrawnInTheLotteryAddsHeartsAndTheBadgeFollowsTheGems) {
  SaveData::setLife(3);
  SaveData::setLifeTime(engine::now() - 30);
  SaveData::setLotGemNum(20);
  MainMenu& m = open();
  ASSERT_EQ(m.heartCount(), 3);
  EXPECT_EQ(m.lotBadge(), "2");
  tapOn(m.lotteryButton());
  LotDialog1* counter = DialogBase::showing<LotDialog1>();
  ASSERT_NE(counter, nullptr);
  runMs(600);
  // The draw is random, so the loop looks for a seed whose pick is the bike repair. The trial pick
  // has already used up numbers, so the same seed is set again, and the draw button is tapped
  // straight afterwards so that the real draw repeats the trial.
  for (uint64_t seed = 1;; ++seed) {
    engine::seedRandom(seed);
    if (LotResultDialog::pick(3) == SkillList::BIKE_REPAIR) {
      engine::seedRandom(seed);
      break;
    }
  }
  tapOn(counter->drawButton());
  runMs(1600);
  EXPECT_EQ(m.heartCount(), 7);  // four hearts for the four lives
  // One draw took ten of the twenty gems, and the ten left pay for one more.
  EXPECT_EQ(m.lotBadge(), "1");
  EXPECT_EQ(m.timerText(), MultiLanguage::get("label_ready"));
  // The draw result lies over the lottery counter, so it takes two back presses, each with time to
  // leave, to reach the menu.
  ModalStack::back();
  runMs(600);
  ModalStack::back();
  runMs(600);
  EXPECT_TRUE(m.isIdle());
}

TEST_F(MenuDialogsTest, ASkillDrawnShowsOnTheSkillLine) {
  SaveData::setLotGemNum(10);
  MainMenu& m = open();
  EXPECT_EQ(m.skillText(), "");
  tapOn(m.lotteryButton());
  runMs(600);
  tapOn(DialogBase::showing<LotDialog1>()->drawButton());
  runMs(1600);
  // No seed is fixed here, so the expected name is looked up from the skill number the draw has
  // saved.
  EXPECT_EQ(m.skillText(), SkillList::getData(SaveData::getSkillNo()).name);
  EXPECT_FALSE(m.isLotBadgeShown());
}

TEST_F(MenuDialogsTest, TheGarageClearsTheBadgeAndItsChoiceRedrawsTheRider) {
  // The costume must be unlocked in the save before the garage opens, or the choice below would
  // not be open to the rider.
  SaveData::setEnabledCostume(2, true);
  SaveData::setNewCostumeFlg(true);
  MainMenu& m = open();
  EXPECT_TRUE(m.isCostumeBadgeShown());
  tapOn(m.garageButton());
  EXPECT_FALSE(m.isCostumeBadgeShown());
  EXPECT_FALSE(SaveData::hasNewCostume());
  GarageDialog* g = DialogBase::showing<GarageDialog>();
  ASSERT_NE(g, nullptr);
  runMs(600);
  tapOn(*g->costumeButton(2));
  tapOn(g->okButton());
  runMs(600);
  EXPECT_EQ(SaveData::getCostumeID(), 2);
  EXPECT_GE(countImages(m.root(), "player2.png"), 1);
  EXPECT_TRUE(m.isIdle());
}

TEST_F(MenuDialogsTest, TheTreasureButtonShowsTheAdvertListAndTheSettingsRenameTheRider) {
  // The adverts lead to a phone's store: the desktop has no button for them.
  EXPECT_EQ(open().treasureButton(), nullptr);
  // The first menu was built for the desktop, so a new one is opened after the platform changes to
  // get the treasure button.
  engine::setPlatform(engine::PlatformKind::Android);
  MainMenu& m = open();
  ASSERT_NE(m.treasureButton(), nullptr);
  tapOn(*m.treasureButton());
  ASSERT_NE(TobrelAd::current(), nullptr);
  EXPECT_TRUE(TobrelAd::current()->isList());
  runMs(1100);
  // The advert list is gone at once on the back key, unlike the dialogs, which are given 600 ms to
  // leave.
  ModalStack::back();
  EXPECT_EQ(TobrelAd::current(), nullptr);
  EXPECT_TRUE(m.isIdle());

  tapOn(m.settingsButton());
  SettingDialog* s = DialogBase::showing<SettingDialog>();
  ASSERT_NE(s, nullptr);
  runMs(600);
  // The name is written straight to the save while the settings are open; the menu picks it up
  // when they close.
  SaveData::setPlayerName("Zed");
  ModalStack::back();
  runMs(600);
  EXPECT_TRUE(shows(m.root(), "Zed"));
}

TEST_F(MenuDialogsTest, TheMondayMenuAnnouncesTheNextPartyOnce) {
  // The shared set-up marks the announcement as already shown, so it has to be unmarked for this
  // test.
  SaveData::setShownPreEventDialogFlg(false);
  MainMenu& m = open();  // the test clock is a Monday
  EXPECT_NE(DialogBase::showing<EventPreDialog>(), nullptr);
  EXPECT_FALSE(m.isIdle());
  ModalStack::back();
  runMs(600);
  EXPECT_TRUE(SaveData::isShownPreEventDialog());
  EXPECT_TRUE(m.isIdle());
  // A second menu is needed to show that the flag, saved when the dialog closed, keeps the
  // announcement away.
  MainMenu::dismiss();
  open();
  EXPECT_EQ(DialogBase::showing<EventPreDialog>(), nullptr);
}

TEST_F(MenuDialogsTest, MusicOffStopsTheTitleMusicOnStartsItAgainAndSoundsOnPlaysStart) {
  MainMenu& m = open();
  AudioManager::playBGM("title");
  const std::string title = AudioManager::musicPath("title");
  // Counts the starts of the title music, so that the check below can tell a fresh start from a
  // channel that merely went on playing.
  const auto titlePlays = [&] { return std::count(mixer->played.begin(), mixer->played.end(), title); };
  const long before = titlePlays();
  // A channel of -1 means that the music slot is silent, so the music has to be playing before the
  // button is tried.
  ASSERT_NE(AudioManager::slotChannel(1), -1);
  tapOn(m.settingsButton());
  SettingDialog* s = DialogBase::showing<SettingDialog>();
  ASSERT_NE(s, nullptr);
  runMs(600);
  tapOn(s->musicButton());
  EXPECT_EQ(AudioManager::slotChannel(1), -1);
  tapOn(s->musicButton());
  EXPECT_NE(AudioManager::slotChannel(1), -1);
  EXPECT_EQ(titlePlays(), before + 1);  // from the beginning
  const int starts = plays("start");
  tapOn(s->soundButton());  // off: nothing
  EXPECT_EQ(plays("start"), starts);
  tapOn(s->soundButton());  // on again: "start"
  EXPECT_EQ(plays("start"), starts + 1);
}

}  // namespace
