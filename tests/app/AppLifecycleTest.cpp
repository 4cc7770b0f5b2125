// Start, suspend and resume as the player meets them: the save on disk, the
// notifications pending while away, the login bonus on return.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/AppMain.h"
#include "core/SystemUtility.h"
#include "engine/platform/BackgroundWrites.h"
#include "engine/platform/Notifications.h"
#include "meta/LoginBonusDialog.h"
#include "progress/SaveData.h"
#include "services/Everyplay.h"
#include "services/GameService.h"
#include "support/FakeBridge.h"
#include "support/FreshGame.h"
#include "support/ProbeScene.h"
#include "support/UiFixture.h"

namespace {

using json = nlohmann::json;

// Every test starts on a fake clock at a fixed local time and with no services bridge, so dates,
// bonuses and recorded calls follow from what the test itself sets. The clock is kept here as well
// as in the engine, so a test can move the time while the game runs.
class AppLifecycleTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    services::setBridge(nullptr);
    clock = std::make_shared<engine::FakeClock>();
    engine::setClock(clock);
    setLocal(2026, 12, 22, 18, 30, 0);  // a Tuesday
  }
  void TearDown() override {
    services::setBridge(nullptr);
    UiFixture::TearDown();
  }
  void setLocal(int y, int mo, int d, int h, int mi, int s) { clock->set(engine::makeLocalTime(y, mo, d, h, mi, s)); }
  std::string path(const std::string& name) { return (docs_ / name).string(); }
  // Saves land off the game thread: on disk once the writer is done.
  std::string read(const std::string& name) {
    engine::flushBackgroundWrites();
    std::ifstream f(path(name), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  void write(const std::string& name, const std::string& text) {
    // Lets a save still on its way land first, or it could replace the text written here.
    engine::flushBackgroundWrites();
    std::ofstream f(path(name), std::ios::binary);
    f << text;
  }
  // Launch: start, then the loading scene's start-up steps.
  void launch() {
    // The loading scene gives way to the title in the second frame, so three frames see the
    // start-up steps through.
    AppMain::install();
    frames(3);
  }
  // Away from the game overnight: back on the next day, with its bonus due.
  void awayUntilTheNextMorning() {
    // The order is the point: the game goes to sleep on one date and wakes on the next, 14 and a
    // half hours later, so the resume finds a new day.
    engine::dispatchSystem(engine::SystemEventType::Suspend);
    setLocal(2026, 12, 23, 9, 0, 0);
    engine::dispatchSystem(engine::SystemEventType::Resume);
  }
  static bool backKey() {
    engine::KeyEvent e;
    e.key = engine::Key::Back;
    return engine::dispatchKey(e);
  }
  std::shared_ptr<engine::FakeClock> clock;
};

TEST_F(AppLifecycleTest, FirstLaunchWritesTheSaveAndTheFrameRate) {
  launch();
  // Parsing throws on a missing or cut-off save, so a failed write ends the test here.
  const json save = json::parse(read(SaveData::FILE_NAME));
  EXPECT_EQ(save["main"]["gem"], 100);
  EXPECT_EQ(save["main"]["point"], 7);
  EXPECT_EQ(save["main"]["tabirane_score"], 25000);
  EXPECT_EQ(save["tobrel"]["totalLaunchCount"], 1);
  EXPECT_EQ(read("fps.txt"), "60");
}

TEST_F(AppLifecycleTest, SecondLaunchKeepsTheSave) {
  launch();
  SaveData::setLotGemNum(55);
  SaveData::save();
  // The app ends and starts again: its scenes go, then its Game.
  engine::SceneManager::reset();
  testsupport::restartGame();
  launch();
  // Both numbers need the first save to be read back: a fresh one would give 100 gems and a count
  // of 1.
  EXPECT_EQ(SaveData::getLotGemNum(), 55);
  EXPECT_EQ(SaveData::getTotlaLaunchCount(), 2);
  EXPECT_EQ(read("fps.txt"), "60");
}

TEST_F(AppLifecycleTest, DamagedSaveIsKeptAsideAndPlayGoesOn) {
  write(SaveData::FILE_NAME, "{\"main\":{\"gem\":9");
  launch();
  // The copy's name ends in the fake clock's date and time, and its text is byte for byte the
  // broken one.
  EXPECT_EQ(read(std::string(SaveData::FILE_NAME) + ".damaged-20261222-183000"), "{\"main\":{\"gem\":9");
  // The new save starts from the default 100 gems, not the 9 in the damaged text.
  EXPECT_EQ(json::parse(read(SaveData::FILE_NAME))["main"]["gem"], 100);
}

TEST_F(AppLifecycleTest, StartupRaisesATargetEqualToTheBest) {
  // Best and target are equal at 30000; the start lifts the target by 8 percent here, to 32400.
  write(SaveData::FILE_NAME, R"({"main":{"best":30000,"tabirane_score":30000},"tobrel":{"tobrelUID":1}})");
  launch();
  EXPECT_EQ(json::parse(read(SaveData::FILE_NAME))["main"]["tabirane_score"], 32400);
}

TEST_F(AppLifecycleTest, SuspendSchedulesSixAndResumeWithdrawsThem) {
  launch();
  engine::dispatchSystem(engine::SystemEventType::Suspend);
  EXPECT_EQ(engine::notifications::pending().size(), 6u);
  EXPECT_EQ(SaveData::getRemainderIndex(), 3);
  clock->advance(600);
  engine::dispatchSystem(engine::SystemEventType::Resume);
  EXPECT_TRUE(engine::notifications::pending().empty());
  EXPECT_EQ(SaveData::getTotlaSessionTime(), 0);  // the away time is not counted

  // With notifications off a suspend schedules nothing, and the index stays at 3 instead of moving
  // on.
  SaveData::setNotificationFlg(false);
  engine::dispatchSystem(engine::SystemEventType::Suspend);
  EXPECT_TRUE(engine::notifications::pending().empty());
  EXPECT_EQ(SaveData::getRemainderIndex(), 3);
}

TEST_F(AppLifecycleTest, StartWithdrawsOldNotificationsAndReportsTheLaunchingOne) {
  engine::setPlatform(engine::PlatformKind::Android);
  auto bridge = std::make_shared<testsupport::FakeBridge>();
  services::setBridge(bridge);
  // Both must be in place before launch(), as the start is what clears old notifications and
  // reports the one that opened the game.
  engine::notifications::schedule(100, "left from last time");
  engine::notifications::setLaunchEvent(engine::notifications::Event{true, "Your bike misses you!!!"});
  launch();
  EXPECT_TRUE(engine::notifications::pending().empty());
  const auto sent = bridge->callsStartingWith("sendAnalyticsEvent");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], "sendAnalyticsEvent(ReturnedViaNotification,bridge-uid-1,1)");
}

TEST_F(AppLifecycleTest, LoadingInitialisesAnalyticsBeforeTheSessionSpeaks) {
  engine::setPlatform(engine::PlatformKind::Android);
  auto bridge = std::make_shared<testsupport::FakeBridge>();
  services::setBridge(bridge);
  launch();
  std::vector<std::string> order;
  // The calls that make the user id are left out: rfind at position 0 only asks whether the name
  // begins with that text, and where those calls fall is not checked.
  for (const auto& c : bridge->calls)
    if (c.rfind("createUserID", 0) != 0) order.push_back(c);
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[0], "initAnalytics()");
  EXPECT_EQ(order[1], "sendAnalyticsEvent(GameLoginPeriod,bridge-uid-1,1)");
  EXPECT_EQ(order[2], "initVungle()");
  EXPECT_EQ(order[3], "initUnityAd()");
}

TEST_F(AppLifecycleTest, ResumeOnTheNextDayPaysTheBonusAndRestoresTheBackKey) {
  REQUIRE_IMAGES("dialog_back.png", "result_normal.png", "mydialog_button_black.png");
  launch();
  auto& probe = testsupport::showProbe();
  // A reference, so later checks read the probe's live count; it holds while the probe scene
  // lives.
  const int& titleBacks = probe.backs;
  awayUntilTheNextMorning();

  EXPECT_FALSE(SaveData::isFQLoginBonus());
  // The 100 gems of a new save and the bonus of 10; the second counter shows the 10 alone.
  EXPECT_EQ(SaveData::getLotGemNum(), 110);
  EXPECT_EQ(SaveData::getAllLotGemNum(), 10);
  ASSERT_TRUE(LoginBonusDialog::isShowing());
  EXPECT_EQ(AppMain::dialogLayer().numChildren(), 2);  // blocker and panel

  runMs(600);  // the dialog has opened and owns the back key
  backKey();
  EXPECT_EQ(titleBacks, 0);
  // The closing animation must run out before the dialog is gone and its layer empty.
  runMs(600);
  EXPECT_FALSE(LoginBonusDialog::isShowing());
  EXPECT_EQ(AppMain::dialogLayer().numChildren(), 0);
  backKey();
  EXPECT_EQ(titleBacks, 1);

  // Paid once: the next resume pays nothing.
  engine::dispatchSystem(engine::SystemEventType::Suspend);
  engine::dispatchSystem(engine::SystemEventType::Resume);
  EXPECT_FALSE(LoginBonusDialog::isShowing());
  EXPECT_EQ(SaveData::getLotGemNum(), 110);
}

TEST_F(AppLifecycleTest, BonusOnResumeDuringARunTakesTheBackKeyBeforeThePause) {
  REQUIRE_IMAGES("dialog_back.png", "result_normal.png", "mydialog_button_black.png");
  launch();
  // A run in progress: no back handler, and resume puts up the pause screen.
  int pauseBacks = 0;
  auto& probe = testsupport::showProbe();
  // Here the scene's back handler is put in only by the resume that also opens the bonus; the
  // dialog must still be asked first.
  probe.resumeFn = [&] { probe.backFn = [&] { ++pauseBacks; }; };
  awayUntilTheNextMorning();
  ASSERT_TRUE(LoginBonusDialog::isShowing());

  runMs(600);
  backKey();  // closes the bonus dialog, not the pause screen under it
  EXPECT_EQ(pauseBacks, 0);
  runMs(600);
  EXPECT_FALSE(LoginBonusDialog::isShowing());
  backKey();  // now the pause screen hears it
  EXPECT_EQ(pauseBacks, 1);
}

TEST_F(AppLifecycleTest, LeavingWhileTheBonusShowsKeepsTheBackKeyBeneathIt) {
  REQUIRE_IMAGES("dialog_back.png", "result_normal.png", "mydialog_button_black.png");
  launch();
  auto& probe = testsupport::showProbe();
  const int& titleBacks = probe.backs;
  awayUntilTheNextMorning();
  ASSERT_TRUE(LoginBonusDialog::isShowing());
  runMs(600);
  // Away and back again with the dialog still up.
  engine::dispatchSystem(engine::SystemEventType::Suspend);
  // Still the same day, so no second bonus is due, and one back key is enough to close the dialog.
  engine::dispatchSystem(engine::SystemEventType::Resume);
  backKey();
  runMs(600);
  EXPECT_FALSE(LoginBonusDialog::isShowing());
  EXPECT_EQ(titleBacks, 0);
  backKey();  // the title's handler, not the closed dialog's
  EXPECT_EQ(titleBacks, 1);
}

// Answers the sign-in at once and with success, so the login state is settled by the time launch()
// returns; inits counts how often it was asked.
class RecordingGameCenter : public GameService::GameCenter {
 public:
  int inits = 0;
  void init(std::function<void(bool)> done) override {
    ++inits;
    done(true);
  }
  void setHighScore(const std::string&, long long) override {}
  void unlockAchievement(const std::string&) override {}
  void showLeaderboards() override {}
  void showAchievements() override {}
};

TEST_F(AppLifecycleTest, IosSignsInAtStartAndPausesRecordingOnSuspend) {
  // Platform, bridge and game centre go in before launch(), since the sign-in happens during the
  // start.
  engine::setPlatform(engine::PlatformKind::IOS);
  auto bridge = std::make_shared<testsupport::FakeBridge>();
  services::setBridge(bridge);
  auto gc = std::make_shared<RecordingGameCenter>();
  GameService::setGameCenter(gc);
  launch();
  EXPECT_EQ(gc->inits, 1);
  EXPECT_TRUE(GameService::isLoggedIn());

  Everyplay::startRecoding();
  engine::dispatchSystem(engine::SystemEventType::Suspend);
  EXPECT_FALSE(Everyplay::isRecording());
  EXPECT_EQ(bridge->callsStartingWith("pauseEveryplayRecoding").size(), 1u);
  // Not recording: a second suspend leaves the recorder alone.
  engine::dispatchSystem(engine::SystemEventType::Resume);
  // The first suspend ended the recording and the resume does not take it up again, so the count
  // of pause calls stays at 1.
  engine::dispatchSystem(engine::SystemEventType::Suspend);
  EXPECT_EQ(bridge->callsStartingWith("pauseEveryplayRecoding").size(), 1u);
}

TEST_F(AppLifecycleTest, AndroidDoesNotSignInByItself) {
  engine::setPlatform(engine::PlatformKind::Android);
  auto bridge = std::make_shared<testsupport::FakeBridge>();
  services::setBridge(bridge);
  launch();
  // A sign-in made during the start would have left a call on the bridge.
  EXPECT_TRUE(bridge->callsStartingWith("signInGooglePlay").empty());
}

}  // namespace
