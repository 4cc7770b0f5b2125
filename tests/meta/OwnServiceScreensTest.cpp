// Desktop and the browser: the menu's ranking and achievements buttons open
// our own screens, which follow the dialog protocol, the back key and the
// focus ring, and show what our own service holds.
#include <gtest/gtest.h>

#include "MetaTestKit.h"
#include "core/MultiLanguage.h"
#include "meta/AchievementsDialog.h"
#include "meta/BoardDialog.h"
#include "services/GameService.h"
#include "services/LocalGameService.h"
#include "support/DisplayQuery.h"
#include "ui/FocusNavigator.h"

namespace {

using testsupport::shows;

class OwnServiceScreensTest : public metatest::MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    if (IsSkipped()) return;
    service = std::make_shared<LocalGameService>(dir().string());
    service->load();
    GameService::setLocalService(service);
  }
  void TearDown() override {
    FocusNavigator::resetForTests();
    GameService::resetForTests();
    MetaTest::TearDown();
  }
  MainMenu& openMenu() {
    MainMenu& m = MainMenu::open(*layer);
    runMs(600);
    return m;
  }
  std::shared_ptr<LocalGameService> service;
};

TEST_F(OwnServiceScreensTest, TheRankingButtonOpensTheBoardsAndTheBackKeyClosesThem) {
  service->submitRun(120000, 900, 2, now() - 3600);
  service->submitRun(90000, 1500, 1, now());
  MainMenu& m = openMenu();
  tapOn(m.rankingButton());
  BoardDialog* d = DialogBase::showing<BoardDialog>();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(engine::Alert::top() == nullptr);  // no sign-in alert here
  runMs(600);
  // Best scores first, then the longest rides: the order of each board.
  EXPECT_EQ(d->rowCount(), 2);
  EXPECT_TRUE(shows(*d->panel(), "120,000"));
  EXPECT_FALSE(d->tabButton(BoardDialog::Tab::Score).isEnabled);  // the tab shown stays pressed
  EXPECT_FALSE(d->hasOnlineTab());
  tapOn(d->tabButton(BoardDialog::Tab::Distance));
  EXPECT_EQ(d->tab(), BoardDialog::Tab::Distance);
  const auto rows = BoardDialog::localRows(*service, BoardDialog::Tab::Distance);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].distance, 1500);
  EXPECT_TRUE(rows[0].mine);
  EXPECT_TRUE(shows(*d->panel(), "1,500 m"));
  // The ring reaches the other tab and OK; the back key closes the screen.
  EXPECT_TRUE(FocusNavigator::show());
  ASSERT_NE(FocusNavigator::focused(), nullptr);
  ModalStack::back();
  runMs(600);
  EXPECT_EQ(DialogBase::showing<BoardDialog>(), nullptr);
  EXPECT_TRUE(m.isIdle());
}

TEST_F(OwnServiceScreensTest, AnEmptyBoardSaysSoAndAnOnlineSourceAddsItsTab) {
  BoardDialog& empty = BoardDialog::open(*layer, *service, nullptr);
  runMs(600);
  EXPECT_TRUE(empty.isEmptyShown());
  EXPECT_EQ(empty.rowCount(), 0);
  BoardDialog& online = BoardDialog::open(*layer, *service, nullptr, [] {
    return std::vector<BoardDialog::Row>{{1, "Rita", 3, 900000, 4000, 0, false}, {2, "You", 1, 800000, 3000, 0, true}};
  });
  runMs(600);
  ASSERT_TRUE(online.hasOnlineTab());
  tapOn(online.tabButton(BoardDialog::Tab::Online));
  EXPECT_EQ(online.rowCount(), 2);
  EXPECT_TRUE(shows(*online.panel(), "Rita"));
}

TEST_F(OwnServiceScreensTest, TheAchievementsButtonShowsTwentyWithProgressAndUnlockDates) {
  SaveData::setTotalDistance(2140);
  service->unlock("share");
  MainMenu& m = openMenu();
  ASSERT_NE(m.achievementButton(), nullptr);
  tapOn(*m.achievementButton());
  AchievementsDialog* d = DialogBase::showing<AchievementsDialog>();
  ASSERT_NE(d, nullptr);
  runMs(600);
  EXPECT_TRUE(shows(*d->panel(), "1" + MultiLanguage::get("label_achievement_count")));
  EXPECT_EQ(d->rowStatus(8), "2,140 / 10,000 m");  // total distance
  EXPECT_EQ(d->rowStatus(17), "2026-12-22");       // "share", unlocked today
  EXPECT_EQ(d->rowStatus(18), MultiLanguage::get("label_achievement_locked"));
  // Ten a page: the first page cannot go back, the last cannot go on.
  EXPECT_FALSE(d->previousButton().isEnabled);
  tapOn(d->nextButton());
  EXPECT_EQ(d->page(), 1);
  EXPECT_TRUE(shows(*d->panel(), MultiLanguage::get("achievement_name_share")));
  EXPECT_FALSE(d->nextButton().isEnabled);
  tapOn(d->previousButton());
  EXPECT_EQ(d->page(), 0);
  ModalStack::back();
  runMs(600);
  EXPECT_EQ(DialogBase::showing<AchievementsDialog>(), nullptr);
}

TEST_F(OwnServiceScreensTest, PhonesKeepTheirPlatformsScreens) {
  engine::setPlatform(engine::PlatformKind::IOS);
  MainMenu& m = openMenu();
  EXPECT_EQ(m.achievementButton(), nullptr);
  tapOn(m.rankingButton());
  EXPECT_EQ(DialogBase::showing<BoardDialog>(), nullptr);
  auto alert = engine::Alert::top();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), MultiLanguage::get("sys_title_no_gamecenter"));
}

}  // namespace
