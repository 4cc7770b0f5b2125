// Desktop and the browser: the menu's ranking and achievements buttons open
// our own screens, which follow the dialog protocol, the back key and the
// focus ring, and show what our own service holds.
#include <gtest/gtest.h>

#include "MetaTestKit.h"
#include "core/MultiLanguage.h"
#include "core/ServiceHooks.h"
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
  void TearDown() override { MetaTest::TearDown(); }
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

TEST_F(OwnServiceScreensTest, AnEmptyBoardSaysSo) {
  BoardDialog& empty = BoardDialog::open(*layer, service.get(), nullptr);
  runMs(600);
  EXPECT_TRUE(empty.isEmptyShown());
  EXPECT_EQ(empty.rowCount(), 0);
  EXPECT_FALSE(empty.isLoading());
}

// The online tabs of the same screen: each asks the hook for its own board
// and spins until the answer; the player's place below the top comes after
// a gap; an answer that is no board, or no hook at all, says "Offline"; an
// answer to a tab left meanwhile is dropped.
TEST_F(OwnServiceScreensTest, TheOnlineTabsFetchTheirBoardsBehindASpinnerAndSayWhenOffline) {
  std::vector<std::pair<std::string, std::function<void(const nlohmann::json&)>>> asked;
  ServiceHooks::slots().fetchBoard = [&](const std::string& kind, std::function<void(const nlohmann::json&)> done) {
    asked.emplace_back(kind, std::move(done));
  };
  BoardDialog& d = BoardDialog::open(*layer, service.get(), nullptr, BoardDialog::Tab::Today);
  runMs(600);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, "daily");
  EXPECT_TRUE(d.isLoading());
  EXPECT_TRUE(d.rideButton().isVisible());
  EXPECT_TRUE(d.rideButton().isEnabled);
  const float before = d.spinnerAngle();
  runMs(400);
  EXPECT_NE(d.spinnerAngle(), before);  // it goes round while it waits
  const nlohmann::json board = {
      {"board", "daily"},
      {"riders", 40},
      {"top",
       {{{"rank", 1}, {"player", 7}, {"name", "Rita"}, {"score", 900000}, {"distance", 4000}},
        {{"rank", 2}, {"player", 8}, {"name", "Sam"}, {"score", 800000}, {"distance", 3500}}}},
      {"player", {{"rank", 30}, {"player", 42}, {"name", "You"}, {"score", 1000}, {"distance", 90}}},
      {"around",
       {{{"rank", 29}, {"player", 9}, {"name", "Ann"}, {"score", 1200}, {"distance", 95}},
        {{"rank", 30}, {"player", 42}, {"name", "You"}, {"score", 1000}, {"distance", 90}}}}};
  asked[0].second(board);
  EXPECT_FALSE(d.isLoading());
  ASSERT_EQ(d.rowCount(), 4);
  EXPECT_FALSE(d.rows()[1].gap);
  EXPECT_TRUE(d.rows()[2].gap);
  EXPECT_FALSE(d.rows()[2].mine);
  EXPECT_TRUE(d.rows()[3].mine);
  EXPECT_EQ(d.rows()[3].place, 30);
  EXPECT_TRUE(shows(*d.panel(), "Rita"));
  EXPECT_TRUE(shows(*d.panel(), "900,000"));
  EXPECT_TRUE(shows(*d.panel(), "..."));

  struct Case {
    BoardDialog::Tab tab;
    const char* kind;
    nlohmann::json answer;
    std::string status;
    int rows;
  };
  const std::vector<Case> cases = {
      {BoardDialog::Tab::Week, "weekly", nullptr, MultiLanguage::get("label_board_offline"), 0},
      {BoardDialog::Tab::AllTime, "alltime", {{"top", "nonsense"}}, MultiLanguage::get("label_board_offline"), 0},
      {BoardDialog::Tab::Week,
       "weekly",
       {{"top", nlohmann::json::array()}},
       MultiLanguage::get("label_board_empty"),
       0},
      {BoardDialog::Tab::AllTime, "alltime", board, "", 4},
  };
  for (const Case& c : cases) {
    tapOn(d.tabButton(c.tab));
    ASSERT_EQ(asked.back().first, c.kind);
    EXPECT_TRUE(d.isLoading()) << c.kind;
    EXPECT_FALSE(d.rideButton().isVisible()) << c.kind;
    asked.back().second(c.answer);
    EXPECT_FALSE(d.isLoading()) << c.kind;
    EXPECT_EQ(d.statusText(), c.status) << c.kind;
    EXPECT_EQ(d.rowCount(), c.rows) << c.kind;
  }
  // Left for our own scores before the answer came: it is dropped.
  tapOn(d.tabButton(BoardDialog::Tab::Today));
  tapOn(d.tabButton(BoardDialog::Tab::Score));
  asked[asked.size() - 1].second(board);
  EXPECT_EQ(d.tab(), BoardDialog::Tab::Score);
  EXPECT_FALSE(d.isLoading());
  EXPECT_FALSE(shows(*d.panel(), "Rita"));

  ServiceHooks::slots().fetchBoard = nullptr;
  tapOn(d.tabButton(BoardDialog::Tab::Week));
  EXPECT_FALSE(d.isLoading());
  EXPECT_EQ(d.statusText(), MultiLanguage::get("label_board_offline"));
}

// The Daily Race button opens the screen on today's board; its ride button
// starts today's race.
TEST_F(OwnServiceScreensTest, TheDailyRaceButtonOpensTodaysBoardAndItsRideStartsTheRace) {
  MainMenu& m = openMenu();
  tapOn(m.dailyButton());
  BoardDialog* d = DialogBase::showing<BoardDialog>();
  ASSERT_NE(d, nullptr);
  runMs(600);
  EXPECT_EQ(d->tab(), BoardDialog::Tab::Today);
  EXPECT_EQ(d->statusText(), MultiLanguage::get("label_board_offline"));  // no server here
  EXPECT_FALSE(runState().isDaily);
  tapOn(d->rideButton());
  EXPECT_TRUE(runState().isDaily);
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
