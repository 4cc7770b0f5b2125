/*
 * Checks the schedule of local notifications made when the app is suspended: three weekly events
 * tied to local clock times, followed by three reminders at fixed distances. Most tests call the
 * pure suspendSchedule with a chosen time, play day count and first reminder index, and read the
 * delays back. The fixture tests go through scheduleOnSuspend and the saved data instead, where
 * the reminder index carries over from one suspend to the next. The last one covers the way back,
 * when a tapped notification is reported to analytics.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <tuple>

#include "app/Notification.h"
#include "core/MultiLanguage.h"
#include "engine/platform/Notifications.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "support/FakeBridge.h"
#include "support/FreshGame.h"
#include "support/ProgressEnv.h"

namespace {

constexpr int64_t HOUR = 3600, DAY = 86400;

// The trip through a timestamp fills in the weekday, which the schedule depends on.
engine::LocalTime at(int y, int mo, int d, int h, int mi, int s) {
  return engine::localTime(engine::makeLocalTime(y, mo, d, h, mi, s));
}

// 2026-12-20 is a Sunday, 2026-12-19 a Saturday.
TEST(NotificationSchedule, SundayBeforeSixGetsTodaysEvents) {
  const auto t = at(2026, 12, 20, 5, 59, 0);
  ASSERT_EQ(t.weekday, 1);
  // The weekday counts from 1 for Sunday to 7 for Saturday. The arguments after the time are the
  // play day count and the number of the first reminder.
  const auto s = Notification::suspendSchedule(t, 1, 1);
  ASSERT_EQ(s.items.size(), 6u);
  EXPECT_EQ(s.items[0].textKey, "notification_event_1");
  EXPECT_EQ(s.items[0].delaySeconds, 6 * DAY + 6 * HOUR + 1 * 60);  // Saturday 12:00
  EXPECT_EQ(s.items[1].delaySeconds, 4 * HOUR + 60);                // today 10:00
  EXPECT_EQ(s.items[2].delaySeconds, 11 * HOUR + 60);               // today 17:00
}

// Six o'clock itself is already too late for the 10:00 event: one minute earlier gave 4 h 1 min,
// here it is 7 days and 4 hours. The 17:00 event is not moved by this limit.
TEST(NotificationSchedule, SundayAtSixGetsNextWeeksMorningEvent) {
  const auto s = Notification::suspendSchedule(at(2026, 12, 20, 6, 0, 0), 1, 1);
  EXPECT_EQ(s.items[1].delaySeconds, 7 * DAY + 4 * HOUR);  // next Sunday 10:00
  EXPECT_EQ(s.items[2].delaySeconds, 11 * HOUR);           // today 17:00
}

// At exactly 12:00 the Saturday slot counts as past, so the delay is a full week and not zero.
// Sunday's events follow after 22 and 29 hours.
TEST(NotificationSchedule, SaturdayNoonGoesToNextSaturdayAndTomorrow) {
  const auto t = at(2026, 12, 19, 12, 0, 0);
  ASSERT_EQ(t.weekday, 7);
  const auto s = Notification::suspendSchedule(t, 1, 1);
  EXPECT_EQ(s.items[0].delaySeconds, 7 * DAY);
  EXPECT_EQ(s.items[1].delaySeconds, 22 * HOUR);
  EXPECT_EQ(s.items[2].delaySeconds, 29 * HOUR);
  EXPECT_EQ(s.items[1].textKey, "notification_event_2");
  EXPECT_EQ(s.items[2].textKey, "notification_event_3");
}

TEST(NotificationSchedule, FiresAtTheStatedLocalTimes) {
  // From a Wednesday afternoon and a Saturday at 11:59 the events still land
  // on their calendar slots.
  for (const auto& t : {at(2026, 12, 23, 15, 17, 42), at(2026, 12, 19, 11, 59, 0), at(2026, 12, 20, 16, 59, 59)}) {
    const auto s = Notification::suspendSchedule(t, 1, 1);
    // Back to a timestamp, so that adding a delay gives the moment of firing.
    const int64_t start = engine::makeLocalTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
    const int wantHours[3] = {12, 10, 17};
    const int wantDays[3] = {7, 1, 1};
    for (int k = 0; k < 3; ++k) {
      const auto fire = engine::localTime(start + s.items[k].delaySeconds);
      EXPECT_EQ(fire.weekday, wantDays[k]) << k;
      EXPECT_EQ(fire.hour, wantHours[k]) << k;
      EXPECT_EQ(fire.minute, 0);
      // Weekday and hour would also match a slot in a past week, so the delay must be positive as
      // well.
      EXPECT_GT(s.items[k].delaySeconds, 0);
    }
  }
}

// The local zone for one test; the previous one comes back afterwards.
class LocalZone {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. tzset
  // makes the C library take up the new zone.
  explicit LocalZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~LocalZone() {
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  // Empty when TZ was not set at all; the destructor then unsets it, because an empty TZ would not
  // mean the same.
  std::optional<std::string> old_;
};

// Summer time starts (29 March) or ends (25 October) between the suspend
// and the events: they still fire at 12:00, 10:00 and 17:00 local time.
TEST(NotificationSchedule, SummerTimeChangeKeepsTheEventsOnTheHour) {
  // Must come before any local time is computed. Its destructor restores the zone even if an
  // assertion leaves the test early.
  LocalZone berlin("Europe/Berlin");
  // Both starts are Saturdays at 20:00. Sunday 10:00 is 14 hours later on the clock, but 13 real
  // hours in March and 15 in October. A fixed 14 hours would fire at 11:00 or 09:00.
  for (const auto& [y, mo, d] : {std::tuple{2026, 3, 28}, std::tuple{2026, 10, 24}}) {
    SCOPED_TRACE(::testing::Message() << y << "-" << mo << "-" << d);
    const int64_t start = engine::makeLocalTime(y, mo, d, 20, 0, 0);
    const auto s = Notification::suspendSchedule(engine::localTime(start), 1, 1);
    const int wantHours[3] = {12, 10, 17};
    const int wantDays[3] = {7, 1, 1};
    for (int k = 0; k < 3; ++k) {
      const auto fire = engine::localTime(start + s.items[k].delaySeconds);
      EXPECT_EQ(fire.weekday, wantDays[k]) << k;
      EXPECT_EQ(fire.hour, wantHours[k]) << k;
      EXPECT_EQ(fire.minute, 0) << k;
    }
    // The reminders stay plain offsets.
    EXPECT_EQ(s.items[3].delaySeconds, 2 * DAY);
  }
}

// Reminder numbers run from 1 to 20 and wrap: starting at 19 gives 19, 20, 1. The stored index is
// the last one used, not the next one free, so 3 leads to 5.
TEST(NotificationSchedule, ReminderIndexRotatesAndStoresTheLastUsed) {
  const auto s = Notification::suspendSchedule(at(2026, 12, 22, 9, 0, 0), 1, 19);
  EXPECT_EQ(s.items[3].textKey, "notification_message_19");
  EXPECT_EQ(s.items[4].textKey, "notification_message_20");
  EXPECT_EQ(s.items[5].textKey, "notification_message_1");
  EXPECT_EQ(s.storedIndex, 1);
  const auto next = Notification::suspendSchedule(at(2026, 12, 22, 9, 0, 0), 1, 3);
  EXPECT_EQ(next.items[3].textKey, "notification_message_3");
  EXPECT_EQ(next.storedIndex, 5);
}

// Day 5 is the last with reminders two days apart; from day 6 they come a week apart.
TEST(NotificationSchedule, ReminderSpacingFollowsThePlayDayCount) {
  const auto early = Notification::suspendSchedule(at(2026, 12, 22, 9, 0, 0), 5, 1);
  EXPECT_EQ(early.items[3].delaySeconds, 2 * DAY);
  EXPECT_EQ(early.items[4].delaySeconds, 4 * DAY);
  EXPECT_EQ(early.items[5].delaySeconds, 6 * DAY);
  const auto later = Notification::suspendSchedule(at(2026, 12, 22, 9, 0, 0), 6, 1);
  EXPECT_EQ(later.items[3].delaySeconds, 7 * DAY);
  EXPECT_EQ(later.items[4].delaySeconds, 14 * DAY);
  EXPECT_EQ(later.items[5].delaySeconds, 21 * DAY);
}

TEST(NotificationSchedule, ReminderTableHoldsTwentyKeysInOrder) {
  ASSERT_EQ(Notification::REMAINDER_MESSAGE_COUNT, 20);
  for (size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(Notification::remainderMessageKey(static_cast<int>(i) + 1),
              "notification_message_" + std::to_string(i + 1));
    // Each key also needs a text in the language table, not just the right name.
    EXPECT_TRUE(MultiLanguage::has(Notification::remainderMessageKey(static_cast<int>(i) + 1)));
  }
}

class NotificationSuspendTest : public testsupport::ProgressEnv {
 protected:
  void SetUp() override {
    ProgressEnv::SetUp();
    SaveData::init();
  }
};

TEST_F(NotificationSuspendTest, SuspendSchedulesSixTextsAndStoresTheIndex) {
  SaveData::setRemainderIndex(19);
  // The fixed clock makes both the delay and the absolute firing time exact: 05:59 plus 4 h 1 min
  // is 10:00.
  setLocal(2026, 12, 20, 5, 59, 0);
  Notification::scheduleOnSuspend();
  const auto& p = engine::notifications::pending();
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0].text, MultiLanguage::get("notification_event_1"));
  EXPECT_EQ(p[1].text, MultiLanguage::get("notification_event_2"));
  EXPECT_EQ(p[1].delaySeconds, 4 * HOUR + 60);
  EXPECT_EQ(p[1].fireAt, engine::makeLocalTime(2026, 12, 20, 10, 0, 0));
  EXPECT_EQ(p[5].text, MultiLanguage::get("notification_message_1"));
  // Stored and written.
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  // Reading the save back shows that the index was written out and not merely changed in memory:
  // 19 went in, and 1 comes back after the wrap.
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getRemainderIndex(), 1);
  Notification::cancel();
  EXPECT_TRUE(engine::notifications::pending().empty());
}

TEST_F(NotificationSuspendTest, NotificationsOffScheduleNothingAndKeepTheIndex) {
  SaveData::setNotificationFlg(false);
  // A schedule starting at 7 would store 9, so an unchanged 7 shows that the index was left alone.
  SaveData::setRemainderIndex(7);
  Notification::scheduleOnSuspend();
  EXPECT_TRUE(engine::notifications::pending().empty());
  EXPECT_EQ(SaveData::getRemainderIndex(), 7);
}

TEST_F(NotificationSuspendTest, ReturnThroughALocalNotificationIsReportedOnce) {
  engine::setPlatform(engine::PlatformKind::Android);
  auto bridge = std::make_shared<testsupport::FakeBridge>();
  services::setBridge(bridge);
  SaveData::setPlayingDayCount(9);
  // The first field tells whether the notification was a local one. A push message must send no
  // event.
  Notification::eventListener({false, "a push message"});
  EXPECT_TRUE(bridge->callsStartingWith("sendAnalyticsEvent").empty());
  Notification::eventListener({true, "Your bike misses you!!!"});
  // Comparing the whole list also rules out a second event. The call carries the player's id and
  // the play day count, not the notification text.
  EXPECT_EQ(
      bridge->callsStartingWith("sendAnalyticsEvent"),
      (std::vector<std::string>{"sendAnalyticsEvent(ReturnedViaNotification," + SaveData::getTobrelUID() + ",9)"}));
}

}  // namespace
