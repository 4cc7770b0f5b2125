/*
 * Connects the core's hooks to the services and sets up the local game service with its toasts and
 * report. One shared unlock log links the listener, which writes it, to the report section, which
 * reads it.
 */
#include "services/ServiceWiring.h"

#include <string>
#include <vector>

#include "core/MultiLanguage.h"
#include "core/ServiceHooks.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/platform/Platform.h"
#include "services/GameService.h"
#include "services/LocalGameService.h"
#include "services/TobrelAnalytics.h"
#include "services/UserIDCreator.h"
#include "ui/Toast.h"

namespace ServiceWiring {

void install() {
  ServiceHooks::slots().analytics = [](const std::string& name, long long value) {
    TobrelAnalytics::send(name, value);
  };
  ServiceHooks::slots().achievement = [](const std::string& key) { GameService::unlockAchievement(key); };
  ServiceHooks::slots().userId = [] { return UserIDCreator::create(); };
}

std::string unlockToastText(const std::string& key) {
  const Achievements::Achievement* a = Achievements::find(key);
  // An unknown key gives an empty text.
  if (!a) return {};
  return MultiLanguage::get("toast_achievement") + "\n" + MultiLanguage::get(Achievements::nameKey(*a));
}

namespace {
// The unlocks of this process, for the report and the toasts' stacking.
struct UnlockLog {
  std::vector<std::pair<std::string, int64_t>> unlocks;
  double lastToastMs = -1e9;
  int stacked = 0;
};
}  // namespace

std::shared_ptr<LocalGameService> installLocalGameService() {
  auto service = std::make_shared<LocalGameService>();
  // Both lambdas hold the log by shared_ptr, so it outlives this function for as long as either is
  // kept.
  auto log = std::make_shared<UnlockLog>();
  // Set before load(), because load() itself can unlock achievements and those must be logged and
  // toasted too.
  service->setUnlockListener([log](const Achievements::Achievement& a) {
    log->unlocks.emplace_back(a.key, engine::now());
    // Unlocks close together (three score steps in one run) stand one
    // under the other rather than on top of each other.
    const double t = engine::nowMs();
    // Each unlock is compared with the one before it. Unlocks at 0, 400 and 800 ms get stacked 0,
    // 1 and 2, so offsets 200, 300 and 400; a gap of 1000 ms or more starts again at 200.
    log->stacked = t - log->lastToastMs < 1000 ? log->stacked + 1 : 0;
    log->lastToastMs = t;
    // From the sixth unlock of a close series on there is no toast, but the log above still has
    // it.
    if (log->stacked < 5) Toast::show(unlockToastText(a.key), 200 + 100 * static_cast<float>(log->stacked));
  });
  service->load();
  engine::setReportSection("achievements_unlocked", [log] {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& [key, time] : log->unlocks) a.push_back({{"key", key}, {"time", time}});
    return a;
  });
  GameService::setLocalService(service);
  return service;
}

}  // namespace ServiceWiring
