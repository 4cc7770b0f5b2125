/*
 * Posts a score with a screenshot through the bridge, and answers false on any platform but
 * Android.
 */
#include "services/Twitter.h"

#include "core/SystemUtility.h"
#include "services/NativeBridge.h"
#include "services/SocialShare.h"

namespace Twitter {

bool isInstalled() {
  auto* b = services::bridge();
  return b && SystemUtility::isAndroid() && b->isInstalledTwitter();
}

bool send(long long score) {
  auto* b = services::bridge();
  if (!b || !SystemUtility::isAndroid()) return false;
  // The picture is taken first because sendTwitter refers to it by file name.
  SocialShare::capture("capture.png");
  return b->sendTwitter("capture.png", SocialShare::message(score));
}

}  // namespace Twitter
