#pragma once
// What the lowest game layer keeps for the process: the run state, the hidden
// tricks' flags and the slots the services fill. Owned by the Game, which
// binds it; nothing here is a global of its own.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "core/Binding.h"
#include "core/RunState.h"

struct CoreState {
  RunState run;
  struct Secret {
    bool sound = false;
    std::string bgMode = "none";
  } secret;
  struct Hooks {
    std::function<void(const std::string& name, long long value)> analytics;
    std::function<void(const std::string& key)> achievement;
    std::function<nlohmann::json()> userId;
  } hooks;
};

using CoreBinding = Binding<CoreState>;
inline CoreState& coreState() {
  return CoreBinding::current();
}
