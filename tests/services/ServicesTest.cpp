/*
 * Checks where the service wrappers send their work on each platform: to the native bridge, to
 * Game Center, or nowhere with a fallback answer. A test picks a platform, calls a wrapper and
 * compares the lines the FakeBridge recorded with the exact text it expects. Answers return
 * through a callback given to the bridge or through TobrelPlugin::route, and the tests trigger
 * both by hand. Platform, bridge and save are shared by all wrappers, so device() has to set them
 * up before the first call that counts.
 */
#include <gtest/gtest.h>

#include "core/MultiLanguage.h"
#include "progress/SaveData.h"
#include "services/Everyplay.h"
#include "services/Facebook.h"
#include "services/GameService.h"
#include "services/Instagram.h"
#include "services/RateDialog.h"
#include "services/TobrelAnalytics.h"
#include "services/TobrelPlugin.h"
#include "services/Twitter.h"
#include "services/UserIDCreator.h"
#include "services/VideoAd.h"
#include "support/FakeBridge.h"
#include "support/ProgressEnv.h"

namespace {

using testsupport::FakeBridge;
using Calls = std::vector<std::string>;

// SetUp makes a new bridge but does not install it. A test that never calls device() or
// setBridge() therefore runs without one, which the tests of the fallbacks and of the plugin's
// routing rely on.
class ServicesTest : public testsupport::ProgressEnv {
 protected:
  void SetUp() override {
    ProgressEnv::SetUp();
    bridge = std::make_shared<FakeBridge>();
  }
  void TearDown() override { ProgressEnv::TearDown(); }
  void device(engine::PlatformKind k) {
    engine::setPlatform(k);
    services::setBridge(bridge);
    // Must come after the platform and the bridge are set: the new save takes its user id from the
    // bridge, and that is the id analytics sends later.
    SaveData::init();
    // Drops the lines that setting up the save left behind, so a test can compare the whole log
    // with its own calls.
    bridge->calls.clear();
  }
  // Expected lines are built with the same lookup the wrappers use, so these tests pin which key
  // is sent and not the text of its identifier.
  std::string id(const std::string& key) { return GameService::identifier(key); }
  std::shared_ptr<FakeBridge> bridge;
};

TEST_F(ServicesTest, DesktopHasNoBridgeAndEveryWrapperFallsBack) {
  services::setBridge(bridge);  // even one installed is not used in the simulator
  SaveData::init();
  EXPECT_FALSE(services::isAvailable());
  // With no bridge to ask, the id is the current time, which the environment's clock keeps
  // predictable.
  EXPECT_EQ(UserIDCreator::create(), now());
  TobrelAnalytics::init();
  TobrelAnalytics::send("GameOver", 1);
  // Starts empty so that "answered false" and "never answered" differ; a plain bool set to false
  // would pass either way.
  std::optional<bool> watched;
  VideoAd::show("vungle", [&](bool w) { watched = w; });
  EXPECT_EQ(watched, false);
  std::string rate;
  RateDialog::show([&](const std::string& a) { rate = a; });
  EXPECT_EQ(rate, "later");
  std::string login;
  GameService::login([&](const std::string& r) { login = r; });
  // No local game service is set in this test, so the desktop has nothing to sign in to; with one
  // set, the same call succeeds.
  EXPECT_EQ(login, "failed");
  EXPECT_FALSE(GameService::isLoggedIn());
  EXPECT_FALSE(GameService::showLeaderboards());
  EXPECT_FALSE(GameService::showAchievements());
  EXPECT_FALSE(Twitter::isInstalled());
  EXPECT_FALSE(Twitter::send(1000));
  EXPECT_FALSE(Facebook::isInstalled());
  EXPECT_FALSE(Instagram::isInstalled());
  // Unlike the ad, the rating and the login, which answer with a fallback, Instagram must not call
  // back at all here.
  bool heard = false;
  Instagram::send(5, [&](const std::string&) { heard = true; });
  EXPECT_FALSE(heard);
  Everyplay::init();
  EXPECT_FALSE(Everyplay::isSupported());
  Everyplay::startRecoding();
  EXPECT_FALSE(Everyplay::isRecording());
  // Only the id was ever asked of nobody: the bridge saw nothing at all.
  EXPECT_TRUE(bridge->calls.empty());
}

TEST_F(ServicesTest, DeviceWithoutBridgeAlsoFallsBack) {
  // Sets the platform directly instead of through device(), which would install the bridge.
  engine::setPlatform(engine::PlatformKind::Android);
  EXPECT_FALSE(services::isAvailable());
  std::string login;
  GameService::login([&](const std::string& r) { login = r; });
  EXPECT_EQ(login, "failed");
  engine::setPlatform(engine::PlatformKind::IOS);
  // The "!" marks the second answer, so a "failed" left over from the Android login can't pass for
  // the iOS one.
  GameService::login([&](const std::string& r) { login = r + "!"; });
  EXPECT_EQ(login, "failed!");
  EXPECT_FALSE(GameService::isLoggedIn());
}

TEST_F(ServicesTest, AnalyticsSendsNameUserIdAndValueInOrder) {
  device(engine::PlatformKind::Android);
  TobrelAnalytics::init();
  TobrelAnalytics::send("GameOver", 1);
  TobrelAnalytics::send("GameScore", 123456);
  TobrelAnalytics::send("GameDistance", 789);
  EXPECT_EQ(bridge->callsStartingWith("initAnalytics"), Calls{"initAnalytics()"});
  // Filtering by operation keeps the check on the order of the events and of their arguments:
  // name, user id, value.
  EXPECT_EQ(bridge->callsStartingWith("sendAnalyticsEvent"),
            (Calls{"sendAnalyticsEvent(GameOver,bridge-uid-1,1)", "sendAnalyticsEvent(GameScore,bridge-uid-1,123456)",
                   "sendAnalyticsEvent(GameDistance,bridge-uid-1,789)"}));
}

TEST_F(ServicesTest, FreshInstallSendsTheIdMadeWithTheSave) {
  device(engine::PlatformKind::Android);
  bridge->userId = "later-id";  // the bridge would now answer something else
  // Sent without a value, which goes out as 1. The id must still be the one stored with the save,
  // bridge-uid-1.
  TobrelAnalytics::send("PlayLot");
  EXPECT_EQ(bridge->callsStartingWith("sendAnalyticsEvent"), Calls{"sendAnalyticsEvent(PlayLot,bridge-uid-1,1)"});
}

TEST_F(ServicesTest, AndroidGameServiceUsesConsoleIdentifiers) {
  device(engine::PlatformKind::Android);
  std::string login;
  GameService::login([&](const std::string& r) { login = r; });
  // signInGooglePlay() returns nothing and takes no callback, yet the answer is there as soon as
  // login() returns.
  EXPECT_EQ(login, "succeeded");
  GameService::sendHiscore(1000000);
  GameService::sendDistance(1234);
  GameService::unlockHiscoreAchievement(1000000);
  // Compares the whole log, so an extra call or another order fails too. One score of 1,000,000
  // unlocks three steps, lowest first. Asking whether the player is signed in leaves no line in
  // the log.
  EXPECT_EQ(bridge->calls,
            (Calls{"signInGooglePlay()", "sendHiscore(" + id("score") + ",1000000)",
                   "sendDistance(" + id("distance") + ",1234)", "unlockAchievement(" + id("hiscore_100k") + ")",
                   "unlockAchievement(" + id("hiscore_500k") + ")", "unlockAchievement(" + id("hiscore_1m") + ")"}));
  EXPECT_TRUE(GameService::showLeaderboards());
  EXPECT_EQ(bridge->calls.back(), "showLeaderBoards()");
}

TEST_F(ServicesTest, ThresholdOperationsUnlockEveryStepReached) {
  device(engine::PlatformKind::Android);
  struct Case {
    std::function<void()> run;
    Calls keys;
  };
  // Most operations unlock every step up to the value: 99,999 is one short of the first, 5,000,000
  // reaches five. The login bonus is different and matches the day exactly: 40 unlocks nothing
  // although it is past 30, and 100 does not bring login_bonus_30 along.
  const std::vector<Case> cases = {
      {[] { GameService::unlockHiscoreAchievement(99999); }, {}},
      {[] { GameService::unlockHiscoreAchievement(5000000); },
       {"hiscore_100k", "hiscore_500k", "hiscore_1m", "hiscore_3m", "hiscore_5m"}},
      {[] { GameService::unlockLongRideAchievement(3000); }, {"long_ride_1km", "long_ride_3km"}},
      {[] { GameService::unlockTotalDistanceAchievement(29999); }, {"total_distance_10km"}},
      {[] { GameService::unlockTotalRidizGemAchievement(300); }, {"ridiz_gem_100", "ridiz_gem_300"}},
      {[] { GameService::unlockLoginBonusAchievement(40); }, {}},
      {[] { GameService::unlockLoginBonusAchievement(30); }, {"login_bonus_30"}},
      {[] { GameService::unlockLoginBonusAchievement(100); }, {"login_bonus_100"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // Each case starts with an empty log, otherwise it would be compared with the unlocks of the
    // cases before it.
    bridge->calls.clear();
    cases[i].run();
    Calls want;
    for (const auto& k : cases[i].keys) want.push_back("unlockAchievement(" + id(k) + ")");
    EXPECT_EQ(bridge->calls, want);
  }
}

TEST_F(ServicesTest, SignedOutSkipsEverythingSilently) {
  device(engine::PlatformKind::Android);
  // Changed after device(), so the save is set up as usual and only the calls below meet a
  // signed-out player.
  bridge->signedIn = false;
  GameService::sendHiscore(10);
  GameService::unlockAchievement("share");
  // 1000 gems are past both the 100 and the 300 step, so silence here comes from being signed out
  // and not from too small a value.
  GameService::unlockTotalRidizGemAchievement(1000);
  EXPECT_FALSE(GameService::showLeaderboards());
  EXPECT_FALSE(GameService::showAchievements());
  EXPECT_TRUE(bridge->calls.empty());
}

// A Game Center that keeps the sign-in callback instead of answering, so a test can look at the
// state before the answer. The other calls are recorded as short lines in the order they come.
class FakeGameCenter : public GameService::GameCenter {
 public:
  Calls calls;
  // Empty until login() has called init(), and calling it empty throws. Each further login()
  // replaces it.
  std::function<void(bool)> pending;
  void init(std::function<void(bool)> done) override { pending = std::move(done); }
  void setHighScore(const std::string& c, long long v) override { calls.push_back(c + "=" + std::to_string(v)); }
  void unlockAchievement(const std::string& i) override { calls.push_back("unlock " + i); }
  void showLeaderboards() override { calls.push_back("leaderboards"); }
  void showAchievements() override { calls.push_back("achievements"); }
};

TEST_F(ServicesTest, IosGameCenterSignsInWhenItAnswersWithData) {
  device(engine::PlatformKind::IOS);
  auto gc = std::make_shared<FakeGameCenter>();
  GameService::setGameCenter(gc);
  std::string result;
  GameService::login([&](const std::string& r) { result = r; });
  EXPECT_FALSE(GameService::isLoggedIn());  // unset until Game Center answers
  gc->pending(true);
  EXPECT_EQ(result, "succeeded");
  EXPECT_TRUE(GameService::isLoggedIn());
  GameService::sendDistance(5000);
  GameService::unlockLoginBonusAchievement(30);
  // The identifiers are spelt out here rather than looked up, which pins the prefix put before the
  // keys on iOS.
  EXPECT_EQ(gc->calls, (Calls{"com.tobrel.pedalrush.distance=5000", "unlock com.tobrel.pedalrush.login_bonus_30"}));
  GameService::login([&](const std::string& r) { result = r; });
  // A refused second sign-in also takes back the first one: the player no longer counts as logged
  // in, and the achievements stay closed.
  gc->pending(false);
  EXPECT_EQ(result, "failed");
  EXPECT_FALSE(GameService::showAchievements());
}

TEST_F(ServicesTest, AndroidVideoTakesTheCallbackFirst) {
  device(engine::PlatformKind::Android);
  VideoAd::init();
  EXPECT_EQ(bridge->calls, (Calls{"initVungle()", "initUnityAd()"}));
  std::vector<bool> answers;
  VideoAd::show("unityad", [&](bool w) { answers.push_back(w); });
  // "cb" means the bridge was handed a callback that can be called; on Android the answer comes
  // back through it.
  EXPECT_EQ(bridge->calls.back(), "showUnityAd(cb,false)");
  bridge->lastVideoCallback(true);
  VideoAd::show("adcolony", [&](bool w) { answers.push_back(w); });
  // A name other than "unityad" ends up at Vungle here.
  EXPECT_EQ(bridge->calls.back(), "showVungle(cb,false)");
  bridge->lastVideoCallback(false);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(ServicesTest, IosVideoAnswersThroughThePluginRouting) {
  device(engine::PlatformKind::IOS);
  TobrelPlugin::init();
  // TobrelPlugin::init() hands its routing to the bridge through initLibrary(). The test stops if
  // that did not happen, since calling an empty function below would throw.
  ASSERT_TRUE(bridge->routing);
  VideoAd::init();  // Android only
  std::vector<bool> answers;
  VideoAd::show("vungle", [&](bool w) { answers.push_back(w); });
  // "nocb": on iOS the bridge gets an empty callback, and the answer has to arrive as a "video"
  // message through the routing.
  EXPECT_EQ(bridge->calls, (Calls{"initLibrary()", "showVungle(nocb,false)"}));
  // "success" becomes true and "closed" false. The listener stays in place after its first answer,
  // and the message of unknown kind adds nothing, so three messages give two answers.
  bridge->routing({"video", "success"});
  bridge->routing({"video", "closed"});
  bridge->routing({"unknown", "success"});
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(ServicesTest, PluginRoutesEachKindToItsSlot) {
  std::vector<std::string> heard;
  // One slot for each kind of message: route() picks it by the first word and passes the second
  // on. Neither a platform nor a bridge is needed for that.
  TobrelPlugin::listeners().rate = [&](const std::string& a) { heard.push_back("rate:" + a); };
  TobrelPlugin::listeners().everyplay = [&](const std::string& a) { heard.push_back("everyplay:" + a); };
  TobrelPlugin::route({"rate", "no"});
  TobrelPlugin::route({"everyplay", "opened"});
  TobrelPlugin::route({"instagram", "opened"});  // empty slot: ignored
  EXPECT_EQ(heard, (Calls{"rate:no", "everyplay:opened"}));
}

TEST_F(ServicesTest, RatePromptTextsAndAnswers) {
  device(engine::PlatformKind::Android);
  std::string answer;
  RateDialog::show([&](const std::string& a) { answer = a; });
  using MultiLanguage::get;
  // The texts are fetched by key, so the check does not depend on the language. Their order is
  // title, message, yes, no, later.
  EXPECT_EQ(bridge->calls.back(), "showRateDialog(cb," + get("sys_title_rate") + "," + get("sys_message_rate") + "," +
                                      get("sys_button_rate_yes") + "," + get("sys_button_rate_no") + "," +
                                      get("sys_button_rate_later") + ")");
  bridge->lastRateCallback("yes");
  EXPECT_EQ(answer, "yes");
}

TEST_F(ServicesTest, RecordingOnIosButNeverOnAndroid) {
  device(engine::PlatformKind::Android);
  Everyplay::init();
  Everyplay::startRecoding();
  EXPECT_FALSE(Everyplay::isSupported());
  EXPECT_FALSE(Everyplay::isRecording());
  EXPECT_TRUE(bridge->calls.empty());

  device(engine::PlatformKind::IOS);
  // Called again because support depends on the platform, which has just changed from Android to
  // iOS.
  Everyplay::init();
  ASSERT_TRUE(Everyplay::isSupported());
  Everyplay::startRecoding();
  Everyplay::pauseRecoding();
  // A paused recording counts as not recording, although resuming continues it.
  EXPECT_FALSE(Everyplay::isRecording());
  Everyplay::resumeRecoding();
  EXPECT_TRUE(Everyplay::isRecording());
  Everyplay::stopRecoding();
  EXPECT_FALSE(Everyplay::isRecording());
  std::string heard;
  Everyplay::showView(4200, [&](const std::string& a) { heard = a; });
  // Connects the routing by hand. TobrelPlugin::init() would do it too, but would add an
  // "initLibrary()" line to the log compared below.
  bridge->routing = TobrelPlugin::route;
  bridge->routing({"everyplay", "closed"});
  EXPECT_EQ(heard, "closed");
  EXPECT_EQ(bridge->calls, (Calls{"startEveryplayRecoding()", "pauseEveryplayRecoding()", "resumeEveryplayRecoding()",
                                  "stopEveryplayRecoding()", "showEveryplayView(4200)"}));
}

TEST_F(ServicesTest, AndroidSharesHandTheCaptureAndMessage) {
  device(engine::PlatformKind::Android);
  // The score stands between the two phrases with its thousands separated: 1234567 becomes
  // 1,234,567.
  const std::string message =
      MultiLanguage::get("sns_post_message_1") + "1,234,567" + MultiLanguage::get("sns_post_message_2");
  EXPECT_TRUE(Twitter::isInstalled());
  EXPECT_TRUE(Twitter::send(1234567));
  Facebook::send();
  std::string heard;
  Instagram::send(1234567, [&](const std::string& a) { heard = a; });
  // sendInstagram() gives no answer of its own, so on Android "opened" is reported before send()
  // returns; on iOS it has to be routed in.
  EXPECT_EQ(heard, "opened");
  // Three calls for three posts: asking whether Twitter is installed is not recorded.
  ASSERT_EQ(bridge->calls.size(), 3u);
  EXPECT_EQ(bridge->calls[0], "sendTwitter(capture.png," + message + ")");
  EXPECT_EQ(bridge->calls[1], "sendFacebook(capture.png)");
  // Instagram gets the full path of the picture, while Twitter and Facebook get only its file
  // name.
  EXPECT_EQ(bridge->calls[2], "sendInstagram(" + engine::tempPath("capture.png") + "," + message + ")");
}

TEST_F(ServicesTest, IosInstagramWaitsForTheBridge) {
  device(engine::PlatformKind::IOS);
  std::string heard;
  Instagram::send(10, [&](const std::string& a) { heard = a; });
  EXPECT_EQ(heard, "");
  EXPECT_EQ(bridge->calls.size(), 1u);
  // Only the start of the line is compared, up to the comma after the path, so the message that
  // follows is left open.
  EXPECT_EQ(bridge->calls[0].rfind("sendInstagram(tmp/capture.igo,", 0), 0u);
  TobrelPlugin::route({"instagram", "opened"});
  EXPECT_EQ(heard, "opened");
  EXPECT_FALSE(Twitter::isInstalled());  // iOS posts through the share sheet instead
}

}  // namespace
