#pragma once
// The store's rating prompt.
#include <functional>
#include <string>

namespace RateDialog {
// The callback hears "yes", "no" or "later"; without the bridge "later" at once.
void show(std::function<void(const std::string&)> callback);
// Desktop and the browser have no store to rate the game in: the race end
// leaves the prompt out there rather than answering "later" for ever.
bool hasStore();
}  // namespace RateDialog
