#pragma once
// Posting a result picture to Instagram.
#include <functional>
#include <string>

namespace Instagram {
bool isInstalled();
// The callback hears "opened" (at once on Android, from the bridge on iOS);
// nothing happens without the bridge.
void send(long long score, std::function<void(const std::string&)> callback);
}  // namespace Instagram
