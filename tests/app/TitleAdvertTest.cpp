#include <gtest/gtest.h>

#include "../race/RaceTestSupport.h"
#include "app/AppMain.h"
#include "app/Title.h"
#include "engine/platform/Platform.h"
#include "meta/QuitDialog.h"
#include "meta/TobrelAd.h"
#include "progress/SaveData.h"

namespace {

// The title's start-up house advert: from the fourth play day, before the
// title starts, one row after another; only where there is a store.
class TitleAdvertTest : public ::testing::Test {
 protected:
  // A phone by default: the adverts lead to its store.
  void enter(int playingDays, int index, engine::PlatformKind platform = engine::PlatformKind::IOS) {
    racetest::enterScene("Title", 60, 0, [=] {
      engine::setPlatform(platform);
      SaveData::setPlayingDayCount(playingDays);
      SaveData::setTobrelADIndex(index);
    });
    title = dynamic_cast<Title*>(engine::SceneManager::current());
    ASSERT_NE(title, nullptr);
  }
  void TearDown() override { racetest::leave(); }
  Title* title = nullptr;
};

TEST_F(TitleAdvertTest, ThreePlayDaysStartTheTitleAtOnce) {
  if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
  enter(3, 1);
  racetest::runMs(1100);
  EXPECT_EQ(TobrelAd::current(), nullptr);
  EXPECT_EQ(title->demoRidersMade(), 1);
  EXPECT_EQ(SaveData::getTobrelADIndex(), 1);
}

TEST_F(TitleAdvertTest, FromTheFourthDayTheAdvertComesFirstAndTheRowTurnsOver) {
  if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
  enter(4, 5);
  TobrelAd::Carousel* ad = TobrelAd::current();
  ASSERT_NE(ad, nullptr);
  EXPECT_FALSE(ad->isList());
  EXPECT_EQ(ad->row(), 5);
  EXPECT_EQ(SaveData::getTobrelADIndex(), 1);  // past the last row back to the first
  racetest::runMs(2000);
  EXPECT_EQ(title->demoRidersMade(), 0);  // nothing starts behind the advert
  AppMain::router().back();
  EXPECT_EQ(TobrelAd::current(), nullptr);
  racetest::runMs(1100);
  EXPECT_EQ(title->demoRidersMade(), 1);
  AppMain::router().back();
  EXPECT_NE(DialogBase::showing<QuitDialog>(), nullptr) << "once the advert has gone the back key asks to quit";
  EXPECT_FALSE(engine::exitRequested());
}

// The adverts lead to store pages: on desktop and in the browser (both
// the simulator platform) there is none, so the title starts at once and
// the rotation stays where it was.
TEST_F(TitleAdvertTest, OnlyPlatformsWithAStoreShowTheAdvert) {
  if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
  struct Case {
    engine::PlatformKind platform;
    bool advert;
  };
  for (const Case c : {Case{engine::PlatformKind::Desktop, false}, Case{engine::PlatformKind::Android, true},
                       Case{engine::PlatformKind::IOS, true}}) {
    SCOPED_TRACE(static_cast<int>(c.platform));
    enter(9, 2, c.platform);
    EXPECT_EQ(TobrelAd::current() != nullptr, c.advert);
    EXPECT_EQ(SaveData::getTobrelADIndex(), c.advert ? 3 : 2);
    racetest::runMs(1100);
    EXPECT_EQ(title->demoRidersMade(), c.advert ? 0 : 1);
    racetest::leave();
  }
}

}  // namespace
