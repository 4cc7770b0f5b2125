/*
 * Looks up the slot in the core state at each call and forwards to it, so a slot filled later
 * serves the next call.
 */
#include "core/ServiceHooks.h"

#include "engine/platform/Platform.h"

namespace ServiceHooks {

CoreState::Hooks& slots() {
  return coreState().hooks;
}

void sendAnalytics(const std::string& name, long long value) {
  if (auto& f = slots().analytics) f(name, value);
}

void unlockAchievement(const std::string& key) {
  if (auto& f = slots().achievement) f(key);
}

nlohmann::json createUserId() {
  if (auto& f = slots().userId) return f();
  return static_cast<long long>(engine::now());
}

}  // namespace ServiceHooks
