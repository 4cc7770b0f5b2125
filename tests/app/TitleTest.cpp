#include <gtest/gtest.h>

#include "../race/RaceTestSupport.h"
#include "app/AppMain.h"
#include "app/Title.h"
#include "engine/LateAssets.h"
#include "engine/render/Fonts.h"
#include "meta/LoginBonusDialog.h"
#include "meta/MainMenu.h"
#include "meta/QuitDialog.h"
#include "race/GameHud.h"
#include "race/RivalRider.h"
#include "ui/DrawUtility.h"
#include "ui/ModalStack.h"

namespace {

class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
    racetest::enterScene("Title");
    title_ = dynamic_cast<Title*>(engine::SceneManager::current());
    ASSERT_NE(title_, nullptr);
  }
  void TearDown() override { racetest::leave(); }

  int liveRiders() {
    int n = 0;
    for (const auto& r : title_->charaManager().riders())
      if (!r->isGameover() && !r->isDisposed()) ++n;
    return n;
  }

  Title* title_ = nullptr;
};

TEST_F(TitleTest, SixDemoRidersArriveAtOneThreeSixNineTwelveAndFifteenSeconds) {
  struct Step {
    double atMs;
    int made;
  };
  const Step steps[] = {{900, 0},  {1100, 1}, {2900, 1},  {3100, 2},  {5900, 2},
                        {6100, 3}, {9100, 4}, {12100, 5}, {15100, 6}, {18100, 6}};
  double now = 0;
  for (const Step& s : steps) {
    racetest::runMs(s.atMs - now);
    now = s.atMs;
    // Riders that crash are replaced later, so count the ones made on schedule.
    EXPECT_GE(title_->demoRidersMade(), s.made) << "at " << s.atMs << " ms";
    if (s.atMs < 4000) {
      EXPECT_EQ(title_->demoRidersMade(), s.made) << "at " << s.atMs << " ms";
    }
  }
}

TEST_F(TitleTest, ADemoRiderThatCrashesIsReplacedThreeSecondsLater) {
  racetest::runMs(1100);
  ASSERT_EQ(title_->demoRidersMade(), 1);
  auto rider = title_->charaManager().riders().back();
  rider->gameover();
  racetest::runMs(2000);  // the second scheduled rider arrives at 3 s
  EXPECT_EQ(title_->demoRidersMade(), 2);
  racetest::runMs(900);  // not yet 3 s after the crash
  EXPECT_EQ(title_->demoRidersMade(), 2);
  racetest::runMs(200);  // 3 s after the crash: its replacement
  EXPECT_EQ(title_->demoRidersMade(), 3);
  racetest::runMs(1800);  // the third scheduled one at 6 s
  EXPECT_EQ(title_->demoRidersMade(), 4);
}

// Press a dialog's button as a finger would, once its opening has ended.
void pressWhenOpen(DrawUtility::Button& b) {
  racetest::runMs(600);
  b.press();
  engine::runLogicFrame();
}

TEST_F(TitleTest, TheBackKeyAsksBeforeQuittingAndTheStartButtonOpensTheMenuWhosePlayStartsARace) {
  racetest::runMs(100);
  AppMain::router().back();
  EXPECT_FALSE(engine::exitRequested());
  ASSERT_NE(DialogBase::showing<QuitDialog>(), nullptr);
  // A second press while it opens is not yet the answer; once it is open, it is.
  AppMain::router().back();
  EXPECT_FALSE(engine::exitRequested());
  racetest::runMs(600);
  AppMain::router().back();
  EXPECT_TRUE(engine::exitRequested());
  engine::clearExitRequest();
  racetest::runMs(600);
  EXPECT_EQ(DialogBase::showing<QuitDialog>(), nullptr);
  SaveData::setShownPreEventDialogFlg(true);  // no announcement in the way
  title_->startButton().press();
  engine::runLogicFrame();
  ASSERT_NE(MainMenu::current(), nullptr);
  EXPECT_EQ(engine::SceneManager::currentName(), "Title");
  // Over the title the menu's own back key asks too; keep playing stays.
  racetest::runMs(600);
  AppMain::router().back();
  QuitDialog* ask = DialogBase::showing<QuitDialog>();
  ASSERT_NE(ask, nullptr);
  pressWhenOpen(ask->stayButton());
  racetest::runMs(600);
  EXPECT_FALSE(engine::exitRequested());
  EXPECT_EQ(DialogBase::showing<QuitDialog>(), nullptr);
  EXPECT_TRUE(MainMenu::current()->isIdle());
  MainMenu::current()->playButton().press();
  racetest::runMs(1600);
  engine::runLogicFrame();
  EXPECT_EQ(engine::SceneManager::currentName(), "Game");
  EXPECT_EQ(MainMenu::current(), nullptr);
  // The back key never quits during the run.
  AppMain::router().back();
  EXPECT_FALSE(engine::exitRequested());
  EXPECT_EQ(DialogBase::showing<QuitDialog>(), nullptr);
}

// In the browser the menu's and the race's pictures come a moment after the
// title: a start tapped before says it is loading and opens the menu when
// they are in; a race asked for before waits for them on the menu.
TEST_F(TitleTest, StartAndPlayTappedBeforeTheLatePicturesWaitForThem) {
  SaveData::setShownPreEventDialogFlg(true);  // no announcement in the way
  engine::expectLateAssets();
  racetest::runMs(100);
  title_->startButton().press();
  racetest::runMs(500);
  EXPECT_EQ(MainMenu::current(), nullptr);
  EXPECT_TRUE(title_->waitingForAssets());
  engine::lateAssetsArrived();
  engine::runLogicFrame();
  ASSERT_NE(MainMenu::current(), nullptr);
  EXPECT_FALSE(title_->waitingForAssets());
  racetest::runMs(600);
  engine::expectLateAssets();
  MainMenu::current()->playButton().press();
  racetest::runMs(1600);
  engine::runLogicFrame();
  EXPECT_EQ(engine::SceneManager::currentName(), "Title");
  engine::lateAssetsArrived();
  engine::runLogicFrame();
  EXPECT_EQ(engine::SceneManager::currentName(), "Game");
}

// Android keeps its back key's own rule: the title's is the exit, at once.
TEST_F(TitleTest, OnAndroidTheBackKeyQuitsAtOnce) {
  engine::setPlatform(engine::PlatformKind::Android);
  racetest::runMs(100);
  AppMain::router().back();
  EXPECT_TRUE(engine::exitRequested());
  EXPECT_EQ(DialogBase::showing<QuitDialog>(), nullptr);
  engine::clearExitRequest();
  engine::setPlatform(engine::PlatformKind::Desktop);
}

TEST(TitleLoginBonus, ADueBonusIsPaidOnTheTitleOnceAndTheBackKeyWaitsForItsDialog) {
  if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
  int gems = 0;
  racetest::enterScene("Title", 60, 0, [&] {
    SaveData::setFQLoginBonus(true);
    SaveData::setFQPlayingDayCount(3);
    gems = SaveData::getLotGemNum();
  });
  engine::runLogicFrame();
  EXPECT_EQ(SaveData::getLotGemNum(), gems + 20);
  EXPECT_FALSE(SaveData::isFQLoginBonus());
  EXPECT_TRUE(LoginBonusDialog::isShowing());
  // Resuming the app now pays nothing more.
  AppMain::resume();
  EXPECT_EQ(SaveData::getLotGemNum(), gems + 20);
  racetest::leave();
}

// The race the menu starts would read every picture's size and its tips'
// glyphs as it is built; the title reads them ahead, a piece a frame.
TEST_F(TitleTest, TheTitleReadsAheadWhatTheRaceNeeds) {
  const std::string root = engine::assetRoot();
  engine::setAssetRoot(root);  // forgets every size and font read so far
  EXPECT_FALSE(engine::fonts::warm(GameHud::TIP_FONT_SIZE, 0));
  EXPECT_FALSE(engine::preloadImageSizes(0));
  racetest::runMs(1000);
  EXPECT_TRUE(engine::preloadImageSizes(0));
  EXPECT_TRUE(engine::fonts::warm(GameHud::TIP_FONT_SIZE, 0));
}

TEST_F(TitleTest, TheLogoDoesNothingOutsideDebugMode) {
  ASSERT_FALSE(SystemUtility::DEBUG_MODE);
  SaveData::setBestScore(1234);
  title_->logo().press();
  EXPECT_EQ(SaveData::getBestScore(), 1234);
}

}  // namespace
