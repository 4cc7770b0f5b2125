#pragma once
// Local notifications. No desktop has a system facility for them, so the
// pending list is kept here: it can be read (tests, reports) and, with
// --debug-notifications, is printed whenever it changes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::notifications {

struct Pending {
  int64_t delaySeconds = 0;  // from the moment it was scheduled
  int64_t fireAt = 0;        // wall-clock seconds since the epoch
  std::string text;
};

// A notification event delivered to the app.
struct Event {
  bool isLocal = true;  // false for a remote (push) notification
  std::string text;
};

void schedule(int64_t delaySeconds, const std::string& text);
void cancelAll();
const std::vector<Pending>& pending();

// The notification that launched the app; none on desktop.
std::optional<Event> launchEvent();
void setLaunchEvent(std::optional<Event> e);  // tests, device ports

// Notifications arriving while the app runs (iOS delivers them).
using Listener = std::function<void(const Event&)>;
void setListener(Listener l);
void deliver(const Event& e);

// Changes made while a batch is alive are printed once, when it ends.
class Batch {
 public:
  Batch();
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
};

// Prints the pending list ("--debug-notifications").
void print();
// Forgets every pending notification and the listener (engine::resetForTests).
void resetForTests();

}  // namespace engine::notifications
