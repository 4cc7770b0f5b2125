#pragma once
// Where the lower layers (save data, play sessions) send what only the
// services can do: analytics events, achievement unlocks and a fresh user id.
// The services fill these slots once at start (services/ServiceWiring.h);
// an empty slot drops the event, and the user id falls back to the time in
// whole seconds, as it does on a device without the native bridge.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "core/CoreState.h"

namespace ServiceHooks {

// The slots of the Game in use (CoreState::hooks).
CoreState::Hooks& slots();

void sendAnalytics(const std::string& name, long long value = 1);
void unlockAchievement(const std::string& key);
nlohmann::json createUserId();

}  // namespace ServiceHooks
