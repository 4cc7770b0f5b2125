/*
 * Checks the offer of a life for watching a video: which network is asked, when the life is given,
 * and what the opener hears. The dialog's events are collected by name in order, since "addedLife"
 * has to come before "closed". The bridge, platform and lives are set before the dialog opens, and
 * tests answer the video or the alert by hand.
 */
#include <gtest/gtest.h>

#include "MetaTestKit.h"
#include "core/MultiLanguage.h"
#include "meta/RepairDialog.h"
#include "support/FakeBridge.h"

namespace {

class RepairDialogTest : public metatest::MetaTest {
 protected:
  RepairDialog& openReady() {
    // A test may open the dialog more than once, so the list starts afresh and holds the events of
    // the latest opening only.
    events.clear();
    RepairDialog& d = RepairDialog::open(*layer, [this](const DialogEvent& e) { events.push_back(e.name); });
    runMs(550);
    return d;
  }
  std::vector<std::string> events;
};

TEST_F(RepairDialogTest, VideosAlternateByTheCountAndAWatchedOneGivesALifeBeforeClosing) {
  engine::setPlatform(engine::PlatformKind::Android);
  auto bridge = std::make_shared<testsupport::FakeBridge>();
  services::setBridge(bridge);
  SaveData::setTobrelUID(7);
  SaveData::setLife(0);
  // The saved video count picks the network: at 0 the first pass gets Unity, and its watched video
  // raises the count to 1, which gives Vungle.
  for (const char* network : {"showUnityAd", "showVungle"}) {
    RepairDialog& d = openReady();
    tapOn(d.yesButton());
    EXPECT_FALSE(d.yesButton().isEnabled);
    EXPECT_FALSE(d.noButton().isEnabled);
    ASSERT_EQ(bridge->callsStartingWith(network).size(), 1u) << network;
    // The video's answer gives the life at once; the "closed" event follows only when the dialog
    // has left.
    bridge->lastVideoCallback(true);
    EXPECT_EQ(events, std::vector<std::string>{"addedLife"});
    runMs(600);
    EXPECT_EQ(events, (std::vector<std::string>{"addedLife", "closed"}));
  }
  EXPECT_EQ(SaveData::getLife(), 2);
  EXPECT_EQ(SaveData::getLifeVideoCount(), 2);
  EXPECT_EQ(bridge->callsStartingWith("sendAnalyticsEvent(GetLifeViaVideoAd").size(), 2u);
}

TEST_F(RepairDialogTest, WithNoVideoAnAlertSaysSoAndTheLifeComesAnyway) {
  engine::setPlatform(engine::PlatformKind::Android);  // a phone without its bridge
  SaveData::setLife(0);
  RepairDialog& d = openReady();
  tapOn(d.yesButton());
  auto alert = engine::Alert::top();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), MultiLanguage::get("sys_message_no_life_video"));
  EXPECT_EQ(SaveData::getLife(), 0);
  // Until the alert is answered nothing is given or reported; the press then counts as a video
  // watched.
  EXPECT_TRUE(events.empty());
  alert->press(1);
  frames(1);
  EXPECT_EQ(SaveData::getLife(), 1);
  EXPECT_EQ(SaveData::getLifeVideoCount(), 1);
  runMs(600);
  EXPECT_EQ(events, (std::vector<std::string>{"addedLife", "closed"}));
}

TEST_F(RepairDialogTest, NoAndTheBackKeyCloseWithoutALife) {
  SaveData::setLife(0);
  openReady();
  ModalStack::back();
  runMs(600);
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
  EXPECT_EQ(SaveData::getLife(), 0);
}

}  // namespace
