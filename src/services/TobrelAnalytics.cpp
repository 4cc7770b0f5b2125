/*
 * Forwards analytics calls to the bridge, adding the player's id from the save.
 */
#include "services/TobrelAnalytics.h"

#include "progress/SaveData.h"
#include "services/NativeBridge.h"

namespace TobrelAnalytics {

void init() {
  if (auto* b = services::bridge()) b->initAnalytics();
}

void send(const std::string& name, long long value) {
  auto* b = services::bridge();
  // Leaving here first means the save is not consulted without a bridge.
  if (!b) return;
  const std::string uid = SaveData::getTobrelUID();
  b->sendAnalyticsEvent(name, uid, value);
}

}  // namespace TobrelAnalytics
