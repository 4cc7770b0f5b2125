#include "services/Facebook.h"

#include "core/SystemUtility.h"
#include "services/NativeBridge.h"
#include "services/SocialShare.h"

namespace Facebook {

bool isInstalled() {
  auto* b = services::bridge();
  return b && SystemUtility::isAndroid() && b->isInstalledFacebook();
}

void send() {
  auto* b = services::bridge();
  if (!b || !SystemUtility::isAndroid()) return;
  SocialShare::capture("capture.png");
  b->sendFacebook("capture.png");
}

}  // namespace Facebook
