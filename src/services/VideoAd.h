#pragma once
// Rewarded videos of the Vungle and Unity Ads networks.
#include <functional>
#include <string>

namespace VideoAd {
// On Android with the bridge: initVungle and initUnityAd.
void init();
// Desktop and the browser have no video network to serve a rewarded video:
// the offers there give their reward without one (meta/RewardedVideo.h).
bool hasNetwork();
// network "vungle", "unityad" (or "adcolony", served by Vungle). The
// callback gets true when the video was watched to the end; without the
// bridge (or for an unknown network) false at once.
void show(const std::string& network, bool option, std::function<void(bool)> callback);
inline void show(const std::string& network, std::function<void(bool)> callback) {
  show(network, false, std::move(callback));
}
}  // namespace VideoAd
