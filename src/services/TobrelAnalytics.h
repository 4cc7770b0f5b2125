#pragma once
// Named analytics events with one number, tagged with the player's id.
#include <string>

namespace TobrelAnalytics {
// The bridge's initAnalytics; nothing without the bridge.
void init();
// sendAnalyticsEvent(name, user id, value); nothing without the bridge.
void send(const std::string& name, long long value = 1);
}  // namespace TobrelAnalytics
