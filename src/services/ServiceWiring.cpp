#include "services/ServiceWiring.h"

#include "core/ServiceHooks.h"
#include "services/GameService.h"
#include "services/TobrelAnalytics.h"
#include "services/UserIDCreator.h"

namespace ServiceWiring {

void install() {
  ServiceHooks::slots().analytics = [](const std::string& name, long long value) {
    TobrelAnalytics::send(name, value);
  };
  ServiceHooks::slots().achievement = [](const std::string& key) { GameService::unlockAchievement(key); };
  ServiceHooks::slots().userId = [] { return UserIDCreator::create(); };
}

}  // namespace ServiceWiring
