#pragma once
// The native services bridge: the app's own native extension that reaches
// the ad networks, analytics, social apps, the replay recorder, the rating
// prompt and Google Play Games. The desktop build has none; tests install a
// recording fake. On Android the caller's callback goes first; on iOS the
// bridge answers later through the routing callback given to initLibrary.
#include <functional>
#include <memory>
#include <string>

namespace services {

struct BridgeEvent {
  std::string kind;    // "video", "rate", "instagram", "everyplay"
  std::string action;  // "success", "opened", "closed", "yes", ...
};
using RoutingCallback = std::function<void(const BridgeEvent&)>;
using BoolCallback = std::function<void(bool)>;
using ActionCallback = std::function<void(const std::string&)>;

class NativeBridge {
 public:
  virtual ~NativeBridge() = default;

  virtual void initLibrary(RoutingCallback routing) = 0;  // iOS
  virtual void initAnalytics() = 0;
  virtual void sendAnalyticsEvent(const std::string& name, const std::string& userId, long long value) = 0;
  virtual std::string createUserID() = 0;

  virtual bool isInstalledTwitter() = 0;
  virtual bool isInstalledFacebook() = 0;  // Android
  virtual bool isInstalledInstagram() = 0;
  virtual bool sendTwitter(const std::string& imageFile, const std::string& message) = 0;  // Android
  virtual bool sendFacebook(const std::string& imageFile) = 0;                             // Android
  virtual void sendInstagram(const std::string& imagePath, const std::string& message) = 0;

  virtual void startEveryplayRecoding() = 0;
  virtual void stopEveryplayRecoding() = 0;
  virtual void pauseEveryplayRecoding() = 0;
  virtual void resumeEveryplayRecoding() = 0;
  virtual void showEveryplayView(long long score) = 0;

  virtual void initVungle() = 0;   // Android
  virtual void initUnityAd() = 0;  // Android
  // Android passes the callback; on iOS it is empty and the answer is routed.
  virtual void showVungle(BoolCallback cb, bool option) = 0;
  virtual void showUnityAd(BoolCallback cb, bool option) = 0;
  virtual void showRateDialog(ActionCallback cb, const std::string& title, const std::string& message,
                              const std::string& yes, const std::string& no, const std::string& later) = 0;

  virtual void signInGooglePlay() = 0;  // Android
  virtual void showLeaderBoards() = 0;  // Android
  virtual void showAchievements() = 0;  // Android
  virtual bool isGooglePlaySignedIn() = 0;
  virtual void sendHiscore(const std::string& leaderboardId, long long value) = 0;
  virtual void sendDistance(const std::string& leaderboardId, long long value) = 0;
  virtual void unlockAchievement(const std::string& achievementId) = 0;

  virtual void showTobrelApp(const std::string& storeId) = 0;
};

// Installs a bridge (tests) or removes it (nullptr). The desktop has none.
void setBridge(std::shared_ptr<NativeBridge> b);
// True when the library switch is on, the app is not in the simulator and a
// bridge is present; every wrapper takes its fallback otherwise.
bool isAvailable();
// The bridge, or nullptr when isAvailable() is false.
NativeBridge* bridge();

}  // namespace services
