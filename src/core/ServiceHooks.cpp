#include "core/ServiceHooks.h"

#include "engine/Platform.h"

namespace ServiceHooks {

void sendAnalytics(const std::string& name, long long value) {
  if (analytics) analytics(name, value);
}

void unlockAchievement(const std::string& key) {
  if (achievement) achievement(key);
}

nlohmann::json createUserId() {
  if (userId) return userId();
  return static_cast<long long>(engine::now());
}

}  // namespace ServiceHooks
