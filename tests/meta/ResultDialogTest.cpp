/*
 * Checks the result dialog after a run: its drop-in, the share buttons each platform gets, and the
 * daily share bonus of five lives. The bonus is claimed in the save when a share sets out, but the
 * lives come only when it returns: by appResumed on Android, by the sheet's answer on iOS, or when
 * the replay view closes. Platform, bridge, sheet and recorder are therefore set before the dialog
 * opens, and a test then taps and plays the returning side itself.
 */
#include <gtest/gtest.h>

#include "MetaTestKit.h"
#include "core/MultiLanguage.h"
#include "engine/platform/Share.h"
#include "meta/DailySNSBonusDialog.h"
#include "meta/ResultDialog.h"
#include "services/Everyplay.h"
#include "services/GameService.h"
#include "services/ServicesState.h"
#include "support/FakeBridge.h"
#include "ui/ReplayView.h"

namespace {

// The system share sheet of a phone that can post, answering as told.
class FakeSheet : public engine::share::Sheet {
 public:
  // Each entry is the service and the image path joined by a colon, in the order shown.
  std::vector<std::string> shown;
  // The answer of the latest share is kept here until the test calls it, so the state between
  // leaving and returning can be checked.
  engine::share::Done pending;
  bool canPost(const std::string&) override { return true; }
  void show(const std::string& service, const std::string&, const std::string& image, const std::string&,
            engine::share::Done done) override {
    shown.push_back(service + ":" + image);
    pending = std::move(done);
  }
};

class ResultDialogTest : public metatest::MetaTest {
 protected:
  // The sheet and the replay view are not covered by the shared tear-down, so they are removed
  // here before it runs.
  void TearDown() override {
    engine::share::setSheet(nullptr);
    ReplayView::dismiss();
    MetaTest::TearDown();
  }
  // Returns while the dialog is still above the screen with its buttons off; this suits tests that
  // only look at what was built. The callback counts into the fixture, and the count starts at 0
  // with each opening.
  ResultDialog& open(long long score, bool newBest = false) {
    closed = 0;
    ResultDialog& d = ResultDialog::open(*layer, score, newBest, 1234, [this](const DialogEvent& e) {
      if (e.name == "closed") ++closed;
    });
    return d;
  }
  ResultDialog& openLanded(long long score, bool newBest = false) {
    ResultDialog& d = open(score, newBest);
    // The buttons are still off after 500 ms and on after 1050, so taps made before this wait is
    // over would do nothing.
    runMs(1050);
    return d;
  }
  // The services and the test share the same bridge, so calls made by the dialog can be read from
  // the returned pointer. Call it before opening the dialog.
  std::shared_ptr<testsupport::FakeBridge> withBridge() {
    auto b = std::make_shared<testsupport::FakeBridge>();
    services::setBridge(b);
    SaveData::setTobrelUID(7);
    return b;
  }
  int closed = 0;
};

TEST_F(ResultDialogTest, TheBalloonShowsFromTheShareScoreOn) {
  // The limit itself counts: 499999 gives no balloon, 500000 does.
  EXPECT_EQ(open(499999).balloon(), nullptr);
  ResultDialog& big = open(500000);
  ASSERT_NE(big.balloon(), nullptr);
  // The label is the balloon's last child, so anything added after it would break this lookup.
  auto* label = dynamic_cast<engine::TextObject*>(big.balloon()->child(big.balloon()->numChildren() - 1).get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), MultiLanguage::get("label_share_3"));  // no replays on the desktop
  ResultDialog& best = open(500000, true);
  label = dynamic_cast<engine::TextObject*>(best.balloon()->child(best.balloon()->numChildren() - 1).get());
  EXPECT_EQ(label->text(), MultiLanguage::get("label_share_1"));
  EXPECT_EQ(best.replayButton(), nullptr);
}

TEST_F(ResultDialogTest, OnTheDesktopTheRowIsOneShareAndANewBestIsMarked) {
  ResultDialog& plain = open(1000, false);
  ASSERT_NE(plain.shareButton(), nullptr);
  EXPECT_EQ(plain.twitterButton(), nullptr);
  EXPECT_EQ(plain.facebookButton(), nullptr);
  EXPECT_EQ(plain.instagramButton(), nullptr);
  EXPECT_EQ(plain.replayButton(), nullptr);
  EXPECT_EQ(plain.newBestMark(), nullptr);
  ResultDialog& best = open(1000, true);
  ASSERT_NE(best.newBestMark(), nullptr);
  // The mark is a shadowed text, and its words are read from the front copy.
  auto* mark = dynamic_cast<DrawUtility::ShadowText*>(best.newBestMark());
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->front()->text(), MultiLanguage::get("label_new_best"));
  // Phones keep their own way of telling it.
  engine::setPlatform(engine::PlatformKind::Android);
  ResultDialog& phone = open(1000, true);
  EXPECT_EQ(phone.newBestMark(), nullptr);
  EXPECT_EQ(phone.shareButton(), nullptr);
  EXPECT_NE(phone.twitterButton(), nullptr);
}

TEST_F(ResultDialogTest, ADesktopShareWithoutARecordedRunSaysSoAndCountsForNothing) {
  ResultDialog& d = openLanded(700000);
  tapOn(*d.shareButton());
  auto alert = engine::Alert::top();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), MultiLanguage::get("sys_message_share_failed"));
  alert->press(1);
  frames(1);
  // A failed share must leave the day's bonus unclaimed, so that a later one can still earn it.
  EXPECT_FALSE(SaveData::isDailyShareBonus());
  EXPECT_FALSE(d.isShareAway());
  EXPECT_EQ(d.video(), nullptr);
  EXPECT_TRUE(d.okButton().isEnabled);
}

TEST_F(ResultDialogTest, WhereReplaysAreRecordedTheBalloonOffersTheReplayAndItsViewEarnsTheBonus) {
  // A phone's recorder (played here by the desktop one): the desktop itself
  // has its own share instead.
  engine::setPlatform(engine::PlatformKind::IOS);
  auto& r = servicesState().recorder;
  // The flags are set by hand before opening, because the replay button and the balloon's wording
  // depend on what the recorder offers.
  r.desktop = r.supported = r.picturesAlways = true;
  SaveData::setLife(2);
  SaveData::setLifeTime(now() - 10);
  ResultDialog& d = openLanded(500000);
  ASSERT_NE(d.replayButton(), nullptr);
  auto* label = dynamic_cast<engine::TextObject*>(d.balloon()->child(d.balloon()->numChildren() - 1).get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), MultiLanguage::get("label_share_2"));
  tapOn(*d.balloon());
  ASSERT_TRUE(ReplayView::isOpen());
  EXPECT_TRUE(SaveData::isDailyShareBonus());  // claimed as the view opened
  // The claim is saved already, but the lives wait for the view to close: 2 + 5 = 7 further down.
  EXPECT_EQ(SaveData::getLife(), 2);
  ReplayView::close();
  runMs(600);
  EXPECT_FALSE(ReplayView::isOpen());
  EXPECT_EQ(SaveData::getLife(), 7);
  EXPECT_NE(DialogBase::showing<DailySNSBonusDialog>(), nullptr);
  // The bonus dialog lies on top, and the result beneath it stays open.
  EXPECT_EQ(closed, 0);
}

TEST_F(ResultDialogTest, DropsInWithTheButtonsOffAndTheBackKeyWaitsForOk) {
  SecretMode::setSecretBGMode("dark");
  ResultDialog& d = open(1000);
  // Opening the result ends the secret background of the run just played, so "dark" is back to
  // "none" before any button is pressed.
  EXPECT_EQ(SecretMode::getSecretBGMode(), "none");
  EXPECT_FLOAT_EQ(d.panel()->y(), ResultDialog::START_Y);
  runMs(500);
  EXPECT_FALSE(d.okButton().isEnabled);
  // The back key stands for OK, so it is ignored as long as OK is off, and the dialog stays.
  ModalStack::back();
  frames(2);
  EXPECT_EQ(closed, 0);
  ASSERT_EQ(DialogBase::showing<ResultDialog>(), &d);
  runMs(550);
  EXPECT_FLOAT_EQ(d.panel()->y(), ResultDialog::LAND_Y);
  EXPECT_TRUE(d.okButton().isEnabled);
  // Holding a share of the panel keeps the object alive, so it can still be asked whether it was
  // removed after the dialog has gone.
  const engine::DisplayPtr panel = d.panel()->shared_from_this();
  ModalStack::back();
  // No way out: gone at once.
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(panel->isRemoved());
  EXPECT_TRUE(ModalStack::empty());
}

TEST_F(ResultDialogTest, WithoutTheAppsEachShareOnlyShowsItsAlert) {
  engine::setPlatform(engine::PlatformKind::Android);
  ResultDialog& d = openLanded(1000);
  const std::pair<DrawUtility::Button*, const char*> cases[] = {
      {d.twitterButton(), "sys_message_no_twitter_android"},
      {d.facebookButton(), "sys_message_no_facebook_android"},
      {d.instagramButton(), "sys_message_no_instagram"},
  };
  for (const auto& [button, message] : cases) {
    ASSERT_NE(button, nullptr) << message;
    tapOn(*button);
    auto alert = engine::Alert::top();
    ASSERT_NE(alert, nullptr) << message;
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), MultiLanguage::get(message));
    // Each alert is answered before the next button is tapped, so that top() finds the alert of
    // that button and not an earlier one.
    alert->press(1);
    frames(1);
  }
  EXPECT_FALSE(SaveData::isDailyShareBonus());
  EXPECT_FALSE(d.isShareAway());
}

TEST_F(ResultDialogTest, TheFirstShareOfTheDayOnAndroidGivesFiveLivesAndTheSecondOnlyCounts) {
  engine::setPlatform(engine::PlatformKind::Android);
  auto bridge = withBridge();
  SaveData::setLife(3);
  SaveData::setLifeTime(now() - 10);
  ResultDialog& d = openLanded(700000);
  tapOn(*d.twitterButton());
  EXPECT_TRUE(d.isShareAway());
  EXPECT_FALSE(d.okButton().isEnabled);
  EXPECT_FALSE(d.sunSpot().isEnabled);
  // The balloon stays on while OK and the sun spot are off.
  EXPECT_TRUE(d.balloon()->isEnabled);
  EXPECT_TRUE(SaveData::isDailyShareBonus());  // claimed, and saved, on the way out
  EXPECT_TRUE(d.isBonusPending());
  ASSERT_EQ(bridge->callsStartingWith("sendTwitter").size(), 1u);
  d.appResumed();  // back from the other app
  EXPECT_FALSE(d.isShareAway());
  d.appResumed();  // a second return runs nothing more
  EXPECT_FALSE(d.isShareAway());
  // Three lives and the bonus of five make eight. That is more than a full row of seven, so the
  // refill clock is stopped at 0.
  EXPECT_EQ(SaveData::getLife(), 8);
  EXPECT_EQ(SaveData::getLifeTime(), 0);
  ASSERT_NE(DialogBase::showing<DailySNSBonusDialog>(), nullptr);
  // The achievement is reported for each share, bonus or not, so this call is found once here and
  // twice after the second share.
  const std::string share = "unlockAchievement(" + GameService::identifier("share") + ")";
  EXPECT_EQ(bridge->callsStartingWith(share).size(), 1u);
  EXPECT_EQ(bridge->callsStartingWith("sendAnalyticsEvent(SharedViaTwitter").size(), 1u);
  // The bonus dialog has the back key; closed, the result has it again.
  runMs(600);
  ModalStack::back();
  runMs(600);
  EXPECT_EQ(DialogBase::showing<DailySNSBonusDialog>(), nullptr);
  EXPECT_EQ(closed, 0);
  // A second share the same day: counted, no more lives.
  tapOn(*d.facebookButton());
  d.appResumed();
  // The claim of the first share still holds for the day, so the lives stay at eight.
  EXPECT_EQ(SaveData::getLife(), 8);
  EXPECT_EQ(DialogBase::showing<DailySNSBonusDialog>(), nullptr);
  EXPECT_EQ(bridge->callsStartingWith(share).size(), 2u);
  EXPECT_EQ(bridge->callsStartingWith("sendAnalyticsEvent(SharedViaFacebook").size(), 1u);
}

TEST_F(ResultDialogTest, OnIosACancelledSheetUsesTheBonusUpAndALaterShareInTheSameDialogGetsIt) {
  engine::setPlatform(engine::PlatformKind::IOS);
  auto sheet = std::make_shared<FakeSheet>();
  engine::share::setSheet(sheet);
  SaveData::setLife(1);
  SaveData::setLifeTime(now() - 10);
  ResultDialog& d = openLanded(1000);
  tapOn(*d.twitterButton());
  ASSERT_EQ(sheet->shown.size(), 1u);
  EXPECT_EQ(sheet->shown[0], "twitter:" + engine::tempPath("capture.png"));
  EXPECT_TRUE(SaveData::isDailyShareBonus());
  // A cancelled sheet gives no lives although the day is already marked as claimed. The dialog
  // still owes the bonus, so the next share that is sent collects it: 1 + 5 = 6.
  sheet->pending("cancelled");
  EXPECT_EQ(SaveData::getLife(), 1);
  tapOn(*d.facebookButton());
  sheet->pending("sent");
  EXPECT_EQ(SaveData::getLife(), 6);
  EXPECT_GT(SaveData::getLifeTime(), 0);  // six lives: the refill clock runs on
  EXPECT_NE(DialogBase::showing<DailySNSBonusDialog>(), nullptr);
}

TEST_F(ResultDialogTest, TheSunsTenthTapTurnsTheNextRunColourfulAndStillsBothSpots) {
  ResultDialog& d = openLanded(1000);
  for (int i = 0; i < 9; ++i) tapOn(d.sunSpot());
  EXPECT_EQ(plays("hit"), 9);
  EXPECT_EQ(SecretMode::getSecretBGMode(), "none");
  // The tenth tap sounds "crow" instead of a tenth "hit" and sets the background for the next run.
  tapOn(d.sunSpot());
  EXPECT_EQ(SecretMode::getSecretBGMode(), "colorful");
  EXPECT_EQ(plays("crow"), 1);
  // After the sun's secret the pause spot is silent too: ten taps add no "hit" and leave the
  // chosen background alone.
  for (int i = 0; i < 10; ++i) tapOn(d.pauseSpot());
  EXPECT_EQ(plays("hit"), 9);
  EXPECT_EQ(SecretMode::getSecretBGMode(), "colorful");
}

}  // namespace
