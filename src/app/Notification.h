#pragma once
// Local notifications of the game: the weekly gold-pot event reminders and
// the "come back" reminders scheduled at each suspend, withdrawn at every
// start and resume.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Notifications.h"
#include "engine/platform/Platform.h"

namespace Notification {

// Text keys of the reminders, addressed 1 to 20 by the save's reminder index.
inline constexpr int REMAINDER_MESSAGE_COUNT = 20;
// The text key of reminder message i (1 to REMAINDER_MESSAGE_COUNT).
std::string remainderMessageKey(int i);

// On iOS, subscribes eventListener to the platform's notification events.
void init();
void set(int64_t delaySeconds, const std::string& text);
void cancel();
// A return through a local notification sends "ReturnedViaNotification"
// with the playing-day count; other events are ignored.
void eventListener(const engine::notifications::Event& e);

struct Planned {
  int64_t delaySeconds;
  std::string textKey;
};
struct Schedule {
  std::vector<Planned> items;  // event 1, 2, 3, then reminders 1, 2, 3
  int storedIndex = 1;         // the reminder index to store afterwards
};
// The six notifications for a suspend at now (seconds since the epoch).
Schedule suspendSchedule(int64_t now, int playingDayCount, int remainderIndex);
// The same for a suspend at local time t (in the hour repeated when summer
// time ends, the earlier of the two).
Schedule suspendSchedule(const engine::LocalTime& t, int playingDayCount, int remainderIndex);
// Suspend step: when notifications are on, schedules the six texts, stores
// the reminder index and saves; otherwise does nothing.
void scheduleOnSuspend();

}  // namespace Notification
