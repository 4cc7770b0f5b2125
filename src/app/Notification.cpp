/*
 * Plans six local notifications at a suspend and hands them to the platform. suspendSchedule only
 * works out delays and text keys; scheduleOnSuspend feeds it from the save, translates the keys
 * and stores the reminder index for the next suspend.
 */
#include "app/Notification.h"

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"
#include "progress/SaveData.h"
#include "services/TobrelAnalytics.h"

namespace Notification {
namespace {
// Wraps from 1: 19 gives 20, and 20 gives 1.
int nextIndex(int k) {
  return k + 1 > REMAINDER_MESSAGE_COUNT ? 1 : k + 1;
}
}  // namespace

std::string remainderMessageKey(int i) {
  return "notification_message_" + std::to_string(i);
}

void init() {
  if (SystemUtility::isIOS()) engine::notifications::setListener(eventListener);
}

void set(int64_t delaySeconds, const std::string& text) {
  engine::notifications::schedule(delaySeconds, text);
}

void cancel() {
  engine::notifications::cancelAll();
}

void eventListener(const engine::notifications::Event& e) {
  if (!e.isLocal) return;
  TobrelAnalytics::send("ReturnedViaNotification", SaveData::getPlayingDayCount());
}

Schedule suspendSchedule(int64_t now, int playingDayCount, int remainderIndex) {
  const engine::LocalTime t = engine::localTime(now);
  const int w = t.weekday, h = t.hour;
  // Each event names a local calendar time some days ahead; its delay is
  // taken from that time itself, so a change to or from summer time in
  // between still lands it on the hour.
  const auto at = [&](int daysAhead, int hour) {
    return engine::makeLocalTime(t.year, t.month, t.day + daysAhead, hour, 0, 0) - now;
  };
  Schedule s;
  // The next weekday 7 at noon: w = 6 gives 1 + 7 % 7 = 1 day, w = 1 gives 1 + 12 % 7 = 6, and w =
  // 7 from noon on gives 1 + 6 % 7 = 7.
  s.items.push_back({at((w == 7 && h < 12) ? 0 : 1 + (13 - w) % 7, 12), "notification_event_1"});
  // This and the next aim at weekday 1: w = 7 gives 1 day, w = 3 gives 5.
  s.items.push_back({at((w == 1 && h < 6) ? 0 : 8 - w, 10), "notification_event_2"});
  s.items.push_back({at((w == 1 && h < 17) ? 0 : 8 - w, 17), "notification_event_3"});

  const int64_t B =
      playingDayCount <= 5 ? GameConst::NOTIFICATION_REMAINDER_TIME_1 : GameConst::NOTIFICATION_REMAINDER_TIME_2;
  const int size = REMAINDER_MESSAGE_COUNT;
  int i = (remainderIndex >= 1 && remainderIndex <= size) ? remainderIndex : 1;
  for (int k = 1; k <= 3; ++k) {
    // The index stored last is the third reminder's own, so the next suspend begins with that
    // message: 19 plans 19, 20 and 1, and stores 1.
    s.items.push_back({k * B, remainderMessageKey(i)});
    s.storedIndex = i;
    if (k < 3) i = nextIndex(i);
  }
  return s;
}

Schedule suspendSchedule(const engine::LocalTime& t, int playingDayCount, int remainderIndex) {
  return suspendSchedule(engine::makeLocalTime(t.year, t.month, t.day, t.hour, t.minute, t.second), playingDayCount,
                         remainderIndex);
}

void scheduleOnSuspend() {
  if (!SaveData::isNotificationOn()) return;
  const Schedule s = suspendSchedule(engine::now(), SaveData::getPlayingDayCount(), SaveData::getRemainderIndex());
  engine::notifications::Batch batch;
  for (const auto& p : s.items) set(p.delaySeconds, MultiLanguage::get(p.textKey));
  SaveData::setRemainderIndex(s.storedIndex);
  SaveData::save();
}

}  // namespace Notification
