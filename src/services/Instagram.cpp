/*
 * Saves the picture first, then hands its path and the score message to the bridge, with a
 * different file name and path form for each phone.
 */
#include "services/Instagram.h"

#include "core/SystemUtility.h"
#include "engine/platform/Platform.h"
#include "services/NativeBridge.h"
#include "services/SocialShare.h"
#include "services/TobrelPlugin.h"

namespace Instagram {

bool isInstalled() {
  auto* b = services::bridge();
  return b && b->isInstalledInstagram();
}

void send(long long score, std::function<void(const std::string&)> callback) {
  auto* b = services::bridge();
  if (!b) return;
  const std::string message = SocialShare::message(score);
  if (SystemUtility::isAndroid()) {
    SocialShare::capture("capture.png");
    b->sendInstagram(engine::tempPath("capture.png"), message);
    if (callback) callback("opened");
    return;
  }
  // Instagram on iOS takes its own file type, named from the app's home.
  SocialShare::capture("capture.igo");
  // Set before the bridge is called, so an answer given during the call already finds its
  // listener.
  TobrelPlugin::listeners().instagram = std::move(callback);
  b->sendInstagram("tmp/capture.igo", message);
}

}  // namespace Instagram
