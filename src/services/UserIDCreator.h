#pragma once
// Makes the player's analytics id: the bridge's id, or without the bridge
// the current time in whole seconds since the epoch.
#include <nlohmann/json.hpp>

namespace UserIDCreator {
// A text from the bridge, a number otherwise (stored as produced).
nlohmann::json create();
}  // namespace UserIDCreator
