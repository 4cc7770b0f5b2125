#pragma once
// Where the lower layers (save data, play sessions) send what only the
// services can do: analytics events, achievement unlocks and a fresh user id.
// The services fill these slots once at start (services/ServiceWiring.h);
// an empty slot drops the event, and the user id falls back to the time in
// whole seconds, as it does on a device without the native bridge.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace ServiceHooks {

inline std::function<void(const std::string& name, long long value)> analytics;
inline std::function<void(const std::string& key)> achievement;
inline std::function<nlohmann::json()> userId;
// A Daily Race has ended: its race replay's text, for the online board to send.
inline std::function<void(const std::string& raceReplay)> dailyRaceEnded;
// The online boards ("daily", "weekly", "alltime"): done hears the server's
// answer on the game thread, or null when offline.
inline std::function<void(const std::string& kind, std::function<void(const nlohmann::json&)> done)> fetchBoard;

void sendAnalytics(const std::string& name, long long value = 1);
void unlockAchievement(const std::string& key);
nlohmann::json createUserId();

}  // namespace ServiceHooks
