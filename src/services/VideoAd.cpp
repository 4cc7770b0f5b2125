/*
 * Starts the video networks and plays a rewarded video on the one named, reporting the result
 * through the callback directly on Android and through the TobrelPlugin video slot otherwise.
 */
#include "services/VideoAd.h"

#include "core/SystemUtility.h"
#include "services/NativeBridge.h"
#include "services/TobrelPlugin.h"

namespace VideoAd {

void init() {
  auto* b = services::bridge();
  if (!b || !SystemUtility::isAndroid()) return;
  b->initVungle();
  b->initUnityAd();
}

bool hasNetwork() {
  return !SystemUtility::isSimulator();
}

void show(const std::string& network, bool option, std::function<void(bool)> callback) {
  auto* b = services::bridge();
  const bool vungle = network == "vungle" || network == "adcolony";
  const bool unity = network == "unityad";
  // An unknown network is refused before the slot is touched, so a waiting callback stays in
  // place.
  if (!b || (!vungle && !unity)) {
    if (callback) callback(false);
    return;
  }
  if (SystemUtility::isAndroid()) {
    if (vungle)
      b->showVungle(std::move(callback), option);
    else
      b->showUnityAd(std::move(callback), option);
    return;
  }
  // Filled before the video is requested, so route() finds the callback when the answer comes.
  TobrelPlugin::listeners().video = std::move(callback);
  if (vungle)
    b->showVungle({}, option);
  else
    b->showUnityAd({}, option);
}

}  // namespace VideoAd
