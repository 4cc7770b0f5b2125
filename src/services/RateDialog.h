#pragma once
// The store's rating prompt.
#include <functional>
#include <string>

namespace RateDialog {
// The callback hears "yes", "no" or "later"; without the bridge "later" at once.
void show(std::function<void(const std::string&)> callback);
}  // namespace RateDialog
