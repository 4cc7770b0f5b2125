/*
 * Holds the pending list, the launch event and one listener as globals. schedule and cancelAll
 * edit the list and then call changed, which prints it if the option is on, or only raises a flag
 * while a Batch is alive. Nothing here drops an entry when its fireAt passes.
 */
#include "engine/platform/Notifications.h"

#include <cstdio>

#include "engine/Runtime.h"
#include "engine/platform/Platform.h"

namespace engine::notifications {
namespace {
std::vector<Pending> g_pending;
std::optional<Event> g_launch;
Listener g_listener;
int g_batchDepth = 0;
bool g_changedInBatch = false;

void changed() {
  if (g_batchDepth > 0) {
    g_changedInBatch = true;
    return;
  }
  if (options().debugNotifications) print();
}
}  // namespace

Batch::Batch() {
  ++g_batchDepth;
}
Batch::~Batch() {
  // Only the outermost batch prints. The depth is already 0 when changed runs, so it prints
  // instead of raising the flag again.
  if (--g_batchDepth == 0 && g_changedInBatch) {
    g_changedInBatch = false;
    changed();
  }
}

void schedule(int64_t delaySeconds, const std::string& text) {
  g_pending.push_back({delaySeconds, now() + delaySeconds, text});
  changed();
}

void cancelAll() {
  if (g_pending.empty()) return;
  g_pending.clear();
  changed();
}

const std::vector<Pending>& pending() {
  return g_pending;
}

std::optional<Event> launchEvent() {
  return g_launch;
}
void setLaunchEvent(std::optional<Event> e) {
  g_launch = std::move(e);
}

void setListener(Listener l) {
  g_listener = std::move(l);
}
void deliver(const Event& e) {
  // Called through a copy, so a listener may replace itself with setListener while it runs.
  if (auto l = g_listener) l(e);
}

void print() {
  std::printf("notifications: %zu pending\n", g_pending.size());
  for (const auto& p : g_pending) {
    const LocalTime t = localTime(p.fireAt);
    std::printf("  +%llds %04d-%02d-%02dT%02d:%02d:%02d %s\n", static_cast<long long>(p.delaySeconds), t.year, t.month,
                t.day, t.hour, t.minute, t.second, p.text.c_str());
  }
  std::fflush(stdout);
}

void resetForTests() {
  g_pending.clear();
  g_launch.reset();
  g_listener = nullptr;
  g_batchDepth = 0;
  g_changedInBatch = false;
}

}  // namespace engine::notifications
