#pragma once
// Refills lives: while fewer than MAX_LIFE_NUM are held, one comes back
// every GET_LIFE_TIME seconds of wall-clock time, also while the app is
// closed. Checks run every second on the module's own timer registry.
#include <functional>
#include <string>

namespace LifeTimer {

struct Event {
  std::string name;  // "addedLife" or "updatedTime"
  int added = 0;     // lives just added ("addedLife")
};
using Listener = std::function<void(const Event&)>;

// One refill check now, then one every 1000 ms.
void start();
// Cancels the checks (exit, tests).
void stop();
// One refill check.
void check();
// Spends one life (none at 0) and starts the refill interval from a full
// set. The race end records a run in one write, so it passes write false
// and saves with the rest.
void useLife(bool write = true);
bool isEnabled();
void setEventListener(Listener l = {});
// Lives the timer has given back in this process (the runner's report).
int refilledCount();
// "+1 M:SS", the time to the next life.
std::string getString();

}  // namespace LifeTimer
