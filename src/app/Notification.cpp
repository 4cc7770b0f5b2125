#include "app/Notification.h"

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"
#include "progress/SaveData.h"
#include "services/TobrelAnalytics.h"

namespace Notification {
namespace {
std::array<std::string, 20> makeTable() {
  std::array<std::string, 20> t;
  for (size_t i = 0; i < t.size(); ++i) t[i] = "notification_message_" + std::to_string(i + 1);
  return t;
}
constexpr int64_t DAY = 86400;

int nextIndex(int k) {
  return k + 1 > static_cast<int>(REMAINDER_MESSAGE_TABLE.size()) ? 1 : k + 1;
}
}  // namespace

const std::array<std::string, 20> REMAINDER_MESSAGE_TABLE = makeTable();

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

Schedule suspendSchedule(const engine::LocalTime& t, int playingDayCount, int remainderIndex) {
  const int w = t.weekday, h = t.hour;
  // Seconds left until the coming midnight: 1 at 23:59:59, 86400 at 00:00:00.
  const int64_t T = (23 - h) * 3600 + (59 - t.minute) * 60 + (60 - t.second);
  Schedule s;
  s.items.push_back({(w == 7 && h < 12) ? T - 43200 : T + ((13 - w) % 7) * DAY + 43200, "notification_event_1"});
  s.items.push_back({(w == 1 && h < 6) ? T - 50400 : T + (7 - w) * DAY + 36000, "notification_event_2"});
  s.items.push_back({(w == 1 && h < 17) ? T - 25200 : T + (7 - w) * DAY + 61200, "notification_event_3"});

  const int64_t B =
      playingDayCount <= 5 ? GameConst::NOTIFICATION_REMAINDER_TIME_1 : GameConst::NOTIFICATION_REMAINDER_TIME_2;
  const int size = static_cast<int>(REMAINDER_MESSAGE_TABLE.size());
  int i = (remainderIndex >= 1 && remainderIndex <= size) ? remainderIndex : 1;
  for (int k = 1; k <= 3; ++k) {
    s.items.push_back({k * B, REMAINDER_MESSAGE_TABLE[i - 1]});
    s.storedIndex = i;
    if (k < 3) i = nextIndex(i);
  }
  return s;
}

void scheduleOnSuspend() {
  if (!SaveData::isNotificationOn()) return;
  const Schedule s = suspendSchedule(engine::localNow(), SaveData::getPlayingDayCount(), SaveData::getRemainderIndex());
  engine::notifications::Batch batch;
  for (const auto& p : s.items) set(p.delaySeconds, MultiLanguage::get(p.textKey));
  SaveData::setRemainderIndex(s.storedIndex);
  SaveData::save();
}

}  // namespace Notification
