/*
 * Lets a test play the native side by hand. Actions pass through log(), which adds a line to the
 * list of calls, while the questions about installed apps and sign-in are answered from public
 * fields and leave no line. Callbacks are kept and not run, so the test decides when an answer
 * comes and what it says. Set the answers before the call under test, and clear the list when only
 * later calls should count.
 */
#pragma once
// A native services bridge that records every call made on it, in order,
// as "operation(arg,arg)" lines, and answers as configured.
#include <string>
#include <vector>

#include "services/NativeBridge.h"

namespace testsupport {

class FakeBridge : public services::NativeBridge {
 public:
  std::vector<std::string> calls;
  // Returned by createUserID() at the moment it is called; changing it later does not touch an id
  // already handed out.
  std::string userId = "bridge-uid-1";
  bool twitterInstalled = true, facebookInstalled = true, instagramInstalled = true;
  bool signedIn = true;
  // One answer for both Twitter and Facebook; sendInstagram() returns nothing and has no such
  // answer.
  bool shareAnswer = true;
  // Empty until initLibrary() is called or a test assigns it, so check it before calling.
  services::RoutingCallback routing;
  // Shared by Vungle and Unity Ads: the latest show replaces the callback of the one before, even
  // with an empty one.
  services::BoolCallback lastVideoCallback;
  services::ActionCallback lastRateCallback;

  void initLibrary(services::RoutingCallback r) override {
    routing = std::move(r);
    log("initLibrary");
  }
  void initAnalytics() override { log("initAnalytics"); }
  void sendAnalyticsEvent(const std::string& name, const std::string& uid, long long value) override {
    log("sendAnalyticsEvent", {name, uid, std::to_string(value)});
  }
  std::string createUserID() override {
    log("createUserID");
    return userId;
  }
  // Not recorded, like the two questions below it, so wrappers may ask as often as they like
  // without changing the log.
  bool isInstalledTwitter() override { return twitterInstalled; }
  bool isInstalledFacebook() override { return facebookInstalled; }
  bool isInstalledInstagram() override { return instagramInstalled; }
  bool sendTwitter(const std::string& file, const std::string& msg) override {
    log("sendTwitter", {file, msg});
    return shareAnswer;
  }
  bool sendFacebook(const std::string& file) override {
    log("sendFacebook", {file});
    return shareAnswer;
  }
  void sendInstagram(const std::string& path, const std::string& msg) override { log("sendInstagram", {path, msg}); }
  void startEveryplayRecoding() override { log("startEveryplayRecoding"); }
  void stopEveryplayRecoding() override { log("stopEveryplayRecoding"); }
  void pauseEveryplayRecoding() override { log("pauseEveryplayRecoding"); }
  void resumeEveryplayRecoding() override { log("resumeEveryplayRecoding"); }
  void showEveryplayView(long long score) override { log("showEveryplayView", {std::to_string(score)}); }
  void initVungle() override { log("initVungle"); }
  void initUnityAd() override { log("initUnityAd"); }
  void showVungle(services::BoolCallback cb, bool option) override {
    lastVideoCallback = std::move(cb);
    // Tests the stored callback and not cb, which has just been moved from and no longer tells
    // whether one was given.
    log("showVungle", {lastVideoCallback ? "cb" : "nocb", option ? "true" : "false"});
  }
  void showUnityAd(services::BoolCallback cb, bool option) override {
    lastVideoCallback = std::move(cb);
    log("showUnityAd", {lastVideoCallback ? "cb" : "nocb", option ? "true" : "false"});
  }
  void showRateDialog(services::ActionCallback cb, const std::string& title, const std::string& message,
                      const std::string& yes, const std::string& no, const std::string& later) override {
    lastRateCallback = std::move(cb);
    log("showRateDialog", {lastRateCallback ? "cb" : "nocb", title, message, yes, no, later});
  }
  void signInGooglePlay() override { log("signInGooglePlay"); }
  void showLeaderBoards() override { log("showLeaderBoards"); }
  void showAchievements() override { log("showAchievements"); }
  // Leaves no line either, so a test can expect an empty log for a signed-out player even though
  // the question was asked.
  bool isGooglePlaySignedIn() override { return signedIn; }
  void sendHiscore(const std::string& id, long long v) override { log("sendHiscore", {id, std::to_string(v)}); }
  void sendDistance(const std::string& id, long long v) override { log("sendDistance", {id, std::to_string(v)}); }
  void unlockAchievement(const std::string& id) override { log("unlockAchievement", {id}); }
  void showTobrelApp(const std::string& id) override { log("showTobrelApp", {id}); }

  // Calls whose line starts with prefix, in order.
  std::vector<std::string> callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

 private:
  // Builds the line a test compares: log("sendHiscore", {"a", "5"}) gives "sendHiscore(a,5)", and
  // without arguments "initVungle()". Commas inside an argument stay as they are, as in a message
  // with "1,234,567", so compare whole lines instead of splitting them.
  void log(const std::string& op, std::initializer_list<std::string> args = {}) {
    std::string line = op + "(";
    bool first = true;
    for (const auto& a : args) {
      if (!first) line += ",";
      line += a;
      first = false;
    }
    calls.push_back(line + ")");
  }
};

}  // namespace testsupport
