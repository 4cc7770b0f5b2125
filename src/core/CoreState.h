#pragma once
// What the lowest game layer keeps for the process: the run state, the hidden
// tricks' flags and the slots the services fill. Owned by the Game, which
// binds it; nothing here is a global of its own.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/Binding.h"
#include "core/RunState.h"

struct CoreState {
  RunState run;
  struct Secret {
    bool sound = false;
    std::string bgMode = "none";
  } secret;
  // The frame-rate setting as FPSManager::init read it (the launch's).
  std::optional<int> frameRateSetting;
  struct Hooks {
    std::function<void(const std::string& name, long long value)> analytics;
    std::function<void(const std::string& key)> achievement;
    std::function<nlohmann::json()> userId;
    // A Daily Race has ended: its race replay's text, for the online board to send.
    std::function<void(const std::string& raceReplay)> dailyRaceEnded;
    // The online boards ("daily", "weekly", "alltime"): done hears the server's
    // answer on the game thread, or null when offline.
    std::function<void(const std::string& kind, std::function<void(const nlohmann::json&)> done)> fetchBoard;
  } hooks;
};

using CoreBinding = Binding<CoreState>;
inline CoreState& coreState() {
  return CoreBinding::current();
}
