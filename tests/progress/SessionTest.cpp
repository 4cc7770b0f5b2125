/*
 * Checks how Session turns the device's local date into play days, login streaks, hour bands,
 * launch counts and foreground time. Date arithmetic is checked with plain tables. The other tests
 * put a last play day and counters into SaveData, set the clock, call start, resume or suspend,
 * and then read back SaveData and the calls recorded by the fake bridge. The order of calls
 * matters: resume does nothing before a first start, and suspend adds the time since the latest
 * start or resume. Tests that set no time rely on the environment's clock standing at day 356 of
 * 2026.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "progress/Session.h"
#include "services/GameService.h"
#include "support/FakeBridge.h"
#include "support/FreshGame.h"
#include "support/ProgressEnv.h"

namespace {

// Gives each test freshly initialised save data and a recording bridge. The last play day is kept
// as text, a two-digit year and a day of the year padded to three digits, so 2 January 2027 is
// "27" and "002".
class SessionTest : public testsupport::ProgressEnv {
 protected:
  void SetUp() override {
    ProgressEnv::SetUp();
    // A device with the bridge, so analytics and achievements can be seen.
    engine::setPlatform(engine::PlatformKind::Android);
    bridge = std::make_shared<testsupport::FakeBridge>();
    services::setBridge(bridge);
    SaveData::init();
    // The tests compare the recorded calls with exact lists, so whatever was recorded during
    // set-up has to be dropped here, after init.
    bridge->calls.clear();
  }
  void lastPlayed(const std::string& yy, const std::string& ddd) {
    SaveData::setLastPlayedYear(yy);
    SaveData::setLastPlayedDay(ddd);
  }
  std::vector<std::string> analytics() { return bridge->callsStartingWith("sendAnalyticsEvent"); }
  std::vector<std::string> unlocks() { return bridge->callsStartingWith("unlockAchievement"); }
  // Builds the text the fake bridge records for one event. The user ID is read from SaveData at
  // the moment of the call, so the expected text follows whatever ID the save holds.
  std::string event(const std::string& name, long long v) {
    return "sendAnalyticsEvent(" + name + "," + SaveData::getTobrelUID() + "," + std::to_string(v) + ")";
  }
  // The fixture keeps its own pointer to the bridge given to services, which lets a test read the
  // recorded calls after Session has run.
  std::shared_ptr<testsupport::FakeBridge> bridge;
};

TEST(SessionDays, DayDifferenceAcrossYears) {
  struct Case {
    int sy, sd, ty, td, expected;
  };
  // A later start day gives 0, never a negative number. Across years the sum is the rest of the
  // first year, the full years between and the days of the last: 2022/100 to 2024/100 is 265 + 365
  // + 100 = 730. From 1926 to 2026 there are 25 leap days, 1928 to 2024.
  for (const Case& c : {Case{2023, 364, 2024, 2, 3}, Case{2023, 365, 2024, 1, 1}, Case{2024, 366, 2025, 1, 1},
                        Case{2022, 100, 2024, 100, 265 + 365 + 100}, Case{2024, 10, 2024, 10, 0},
                        Case{2024, 10, 2024, 12, 2}, Case{2024, 12, 2024, 10, 0}, Case{2025, 1, 2024, 300, 0},
                        Case{2099, 365, 2100, 1, 1}, Case{2100, 365, 2101, 1, 1}, Case{1999, 365, 2000, 366, 366},
                        Case{1926, 1, 2026, 1, 100 * 365 + 25}, Case{2070, 1, 2026, 357, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.sy << "/" << c.sd << " -> " << c.ty << "/" << c.td);
    EXPECT_EQ(Session::dayDifference(c.sy, c.sd, c.ty, c.td), c.expected);
  }
  // 2000 is a leap year because 400 divides it; 2100 is not, because 100 divides it and 400 does
  // not.
  EXPECT_EQ(Session::daysInYear(2000), 366);
  EXPECT_EQ(Session::daysInYear(2024), 366);
  EXPECT_EQ(Session::daysInYear(2023), 365);
  EXPECT_EQ(Session::daysInYear(2100), 365);
}

TEST(SessionDays, StoredTwoDigitYearIsTheNearestPossibleFullYear) {
  struct Case {
    int yy, now, expected;
  };
  // Nearest is bounded below by 2026: 25 read in 2026 gives 2125, not 2025, and 26 read in 1970
  // still gives 2026. A tie goes to the earlier year, as with 50 in 2100, which is 50 years from
  // both 2050 and 2150.
  for (const Case& c :
       {Case{26, 2026, 2026}, Case{27, 2026, 2027}, Case{99, 2100, 2099}, Case{0, 2099, 2100}, Case{70, 2026, 2070},
        Case{99, 2026, 2099}, Case{25, 2026, 2125}, Case{0, 2150, 2100}, Case{50, 2100, 2050}, Case{26, 1970, 2026}}) {
    SCOPED_TRACE(::testing::Message() << c.yy << " in " << c.now);
    EXPECT_EQ(Session::fullYear(c.yy, c.now), c.expected);
  }
}

// 2026 has 365 days, so day 364 to day 2 is 1 + 2 = 3 days. The play day count grows by the whole
// gap, 10 to 13, while the streak falls back to 1 because days were missed.
TEST_F(SessionTest, YearEndGapOfThreeDaysResetsTheStreak) {
  lastPlayed("26", "364");
  SaveData::setPlayingDayCount(10);
  SaveData::setFQPlayingDayCount(4);
  setLocal(2027, 1, 2, 10, 0, 0);
  Session::start();
  EXPECT_EQ(SaveData::getPlayingDayCount(), 13);
  EXPECT_EQ(SaveData::getFQPlayingDayCount(), 1);
  EXPECT_FALSE(SaveData::isFQLoginBonus());
  EXPECT_EQ(SaveData::getLastPlayedYear(), "27");
  EXPECT_EQ(SaveData::getLastPlayedDay(), "002");
}

TEST_F(SessionTest, NextDayAcrossTheYearEndMakesTheBonusDue) {
  lastPlayed("26", "365");
  SaveData::setFQPlayingDayCount(3);
  SaveData::setMaxFQPlayingDayCount(5);
  // Gives the daily values a used state, so the checks below prove that a new play day clears them
  // and not merely that they were never set.
  SaveData::setDailyShareBonus(true);
  SaveData::setDailySecretLife(true);
  SaveData::setShownPreEventDialogFlg(true);
  SaveData::setResultAdCounter(4);
  SaveData::setResultAdFlg(true);
  setLocal(2027, 1, 1, 8, 0, 0);
  Session::start();
  EXPECT_EQ(SaveData::getPlayingDayCount(), 2);
  EXPECT_EQ(SaveData::getFQPlayingDayCount(), 4);
  EXPECT_TRUE(SaveData::isFQLoginBonus());
  EXPECT_FALSE(SaveData::isDailyShareBonus());
  EXPECT_FALSE(SaveData::isDailySecretLife());
  EXPECT_FALSE(SaveData::isShownPreEventDialog());
  EXPECT_EQ(SaveData::getResultAdCounter(), 0);
  EXPECT_FALSE(SaveData::getResultAdFlg());
  // 4 does not beat the record of 5: no frequency event.
  EXPECT_EQ(analytics(), (std::vector<std::string>{event("GameLoginPeriod", 2)}));
}

// 21 December is day 355, one before the stored 356. The stored day must stay put: if it moved
// back, setting the clock forward again would earn day 356 a second time.
TEST_F(SessionTest, ClockSetBackChangesNoPlayDayValues) {
  lastPlayed("26", "356");
  SaveData::setPlayingDayCount(8);
  SaveData::setFQPlayingDayCount(3);
  SaveData::setDailySecretLife(true);
  setLocal(2026, 12, 21, 1, 0, 0);  // the day before
  Session::start();
  EXPECT_EQ(SaveData::getPlayingDayCount(), 8);
  EXPECT_EQ(SaveData::getFQPlayingDayCount(), 3);
  EXPECT_FALSE(SaveData::isFQLoginBonus());
  EXPECT_TRUE(SaveData::isDailySecretLife());
  EXPECT_EQ(SaveData::getLastPlayedDay(), "356");
  // Still counted: the period event, the hour band and the launch.
  EXPECT_EQ(analytics(), (std::vector<std::string>{event("GameLoginPeriod", 8)}));
  EXPECT_TRUE(SaveData::getStartTimeRangeFlgs()[0]);
  EXPECT_EQ(SaveData::getTotlaLaunchCount(), 1);
}

TEST_F(SessionTest, ClockSetBackAYearGrantsNothing) {
  lastPlayed("26", "356");
  // This is day 364 of 2025. Comparing days of the year alone would see a gain of 8 over 356, so
  // the year has to be weighed as well.
  setLocal(2025, 12, 30, 12, 0, 0);
  Session::start();
  EXPECT_EQ(SaveData::getPlayingDayCount(), 1);
  EXPECT_FALSE(SaveData::isFQLoginBonus());
}

// A dead clock battery: one start at 1970 changes nothing, and the right
// date afterwards is simply the next play day.
TEST_F(SessionTest, StartAtTheEpochChangesNoPlayDayAndTheNextDayStillCounts) {
  lastPlayed("26", "356");
  SaveData::setPlayingDayCount(8);
  SaveData::setFQPlayingDayCount(3);
  // The stored day is decades ahead of this clock, yet it is kept. Replacing it by today, as
  // happens for a far-ahead day under a 2026 clock, would lose the real play day.
  setLocal(1970, 1, 1, 0, 0, 0);
  Session::start();
  EXPECT_EQ(SaveData::getPlayingDayCount(), 8);
  EXPECT_EQ(SaveData::getFQPlayingDayCount(), 3);
  EXPECT_FALSE(SaveData::isFQLoginBonus());
  EXPECT_EQ(SaveData::getLastPlayedYear(), "26");
  EXPECT_EQ(SaveData::getLastPlayedDay(), "356");

  // The next start, on the next day, from what the first one wrote.
  testsupport::FreshPart<Progress> next;
  ASSERT_TRUE(SaveData::load());
  // Day 357 against the kept 356 is a gap of one, so both the count and the streak go up by 1.
  setLocal(2026, 12, 23, 9, 0, 0);
  Session::start();
  EXPECT_EQ(SaveData::getPlayingDayCount(), 9);
  EXPECT_EQ(SaveData::getFQPlayingDayCount(), 4);
  EXPECT_TRUE(SaveData::isFQLoginBonus());
}

TEST_F(SessionTest, NewCenturyIsTheNextDay) {
  lastPlayed("99", "365");
  SaveData::setPlayingDayCount(8);
  SaveData::setFQPlayingDayCount(3);
  // Read in 2100, "99" means 2099, whose last day is 365, so the gap is one day. Reading it as
  // 1999 would give a gap of a century and reset the streak.
  setLocal(2100, 1, 1, 9, 0, 0);
  Session::start();
  EXPECT_EQ(SaveData::getPlayingDayCount(), 9);
  EXPECT_EQ(SaveData::getFQPlayingDayCount(), 4);
  EXPECT_TRUE(SaveData::isFQLoginBonus());
  EXPECT_EQ(SaveData::getLastPlayedYear(), "00");
  EXPECT_EQ(SaveData::getLastPlayedDay(), "001");
}

// "70"/"001" is what a start at 1970 used to store. Read against 2026 it is
// decades ahead: today is stored without granting anything, and the next
// day counts as usual. A day less than a year ahead is a clock set back and
// is waited for, as any clock set back is.
TEST_F(SessionTest, PlayDayFarAheadIsReplacedByTodayWithoutAGrant) {
  struct Case {
    const char* yy;
    const char* ddd;
    bool replaced;
  };
  // Seen from 2026/357, 8 days of the year remain. So 27/359 is 8 + 359 = 367 days ahead and is
  // replaced, while 27/356 is 364 days ahead and is kept.
  for (const Case& c : {Case{"70", "001", true}, Case{"27", "359", true}, Case{"27", "356", false}}) {
    SCOPED_TRACE(::testing::Message() << c.yy << "/" << c.ddd);
    testsupport::FreshPart<Progress> fresh;  // each case a first start of its own
    SaveData::init();
    lastPlayed(c.yy, c.ddd);
    SaveData::setPlayingDayCount(8);
    SaveData::setFQPlayingDayCount(3);
    SaveData::setFQLoginBonus(false);
    setLocal(2026, 12, 23, 9, 0, 0);
    Session::start();
    EXPECT_EQ(SaveData::getPlayingDayCount(), 8);
    EXPECT_EQ(SaveData::getFQPlayingDayCount(), 3);
    EXPECT_FALSE(SaveData::isFQLoginBonus());
    EXPECT_EQ(SaveData::getLastPlayedYear(), c.replaced ? "26" : c.yy);
    EXPECT_EQ(SaveData::getLastPlayedDay(), c.replaced ? "357" : c.ddd);

    // One day later the replaced case has a gap of one and counts to 9 with the bonus due. The
    // kept case is still ahead of the clock, so its count stays at 8.
    setLocal(2026, 12, 24, 9, 0, 0);
    Session::resume();
    EXPECT_EQ(SaveData::getPlayingDayCount(), c.replaced ? 9 : 8);
    EXPECT_EQ(SaveData::isFQLoginBonus(), c.replaced);
  }
}

// A year or day of the year that no calendar has reads as today, at once.
TEST_F(SessionTest, ImpossibleStoredPlayDayIsMendedToToday) {
  // The values at the ends of int could overflow date arithmetic if used before a range check.
  // 27/366 looks plausible but 2027 has only 365 days, so the day must be checked against its own
  // year.
  for (const auto& [yy, ddd] : std::vector<std::pair<std::string, std::string>>{{"-2147483648", "100"},
                                                                                {"2147483647", "001"},
                                                                                {"100", "001"},
                                                                                {"26", "0"},
                                                                                {"26", "-5"},
                                                                                {"27", "366"},
                                                                                {"26", "2147483647"}}) {
    SCOPED_TRACE(yy + "/" + ddd);
    testsupport::FreshPart<Progress> fresh;  // each case a first start of its own
    SaveData::init();
    lastPlayed(yy, ddd);
    SaveData::setPlayingDayCount(4);
    Session::start();
    EXPECT_EQ(SaveData::getPlayingDayCount(), 4);
    EXPECT_EQ(SaveData::getLastPlayedYear(), "26");
    EXPECT_EQ(SaveData::getLastPlayedDay(), "356");
  }
}

TEST_F(SessionTest, CountersAtTheirEndsStayThere) {
  // Day 355 is the day before the environment's clock, so this start really tries to raise each
  // counter; on the same day the play day checks would prove nothing.
  lastPlayed("26", "355");
  SaveData::setPlayingDayCount(INT_MAX);
  SaveData::setFQPlayingDayCount(INT_MAX);
  SaveData::setMaxFQPlayingDayCount(INT_MAX);
  SaveData::setTotlaLaunchCount(INT_MAX);
  SaveData::setTotlaSessionTime(INT64_MAX - 10);
  Session::start();
  EXPECT_EQ(SaveData::getPlayingDayCount(), INT_MAX);
  EXPECT_EQ(SaveData::getFQPlayingDayCount(), INT_MAX);
  EXPECT_EQ(SaveData::getMaxFQPlayingDayCount(), INT_MAX);
  EXPECT_EQ(SaveData::getTotlaLaunchCount(), INT_MAX);
  // An hour is far more than the 10 seconds of room left, so the total must stop at INT64_MAX; a
  // plain signed addition would overflow.
  clock_->advance(3600);
  Session::suspend();
  EXPECT_EQ(SaveData::getTotlaSessionTime(), INT64_MAX);
}

TEST_F(SessionTest, SeventhDayInARowUnlocksAndRecordsTheStreak) {
  lastPlayed("26", "355");
  SaveData::setFQPlayingDayCount(6);
  SaveData::setMaxFQPlayingDayCount(6);
  setLocal(2026, 12, 22, 9, 0, 0);
  Session::start();
  EXPECT_EQ(SaveData::getMaxFQPlayingDayCount(), 7);
  // The streak of 7 beats the record of 6, which is what sends the frequency event. The comparison
  // is exact, so it also fixes the order: frequency first, then period.
  EXPECT_EQ(analytics(), (std::vector<std::string>{event("GameLoginFrequency", 7), event("GameLoginPeriod", 2)}));
  EXPECT_EQ(unlocks(), (std::vector<std::string>{"unlockAchievement(" + GameService::identifier("fq_play") + ")"}));
}

TEST_F(SessionTest, HourBandsFillAndUnlockWhenAllEightAreSeen) {
  // Seven of the eight bands are already seen. A start at 23:30 falls in band 23 / 3 = 7, the
  // missing one, and completes the set.
  SaveData::setStartTimeRangeFlgs({true, true, true, true, true, true, true, false});
  setLocal(2026, 12, 22, 23, 30, 0);
  Session::start();
  EXPECT_TRUE(SaveData::getStartTimeRangeFlgs()[7]);
  EXPECT_EQ(unlocks(),
            (std::vector<std::string>{"unlockAchievement(" + GameService::identifier("start_session_time") + ")"}));
}

TEST_F(SessionTest, HourBandBoundaries) {
  for (int hour : {0, 2, 3, 11, 12, 21}) {
    SCOPED_TRACE(hour);
    // Cleared on every pass, because bands add up over starts and the check below wants exactly
    // one set. Hours 2 and 3 lie on either side of a boundary: 2 / 3 = 0 and 3 / 3 = 1.
    SaveData::setStartTimeRangeFlgs({});
    setLocal(2026, 12, 22, hour, 0, 0);
    Session::start();
    const auto bands = SaveData::getStartTimeRangeFlgs();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(bands[k], k == hour / 3) << k;
  }
}

TEST_F(SessionTest, ResumeCountsNoLaunchAndSuspendAddsForegroundTime) {
  setLocal(2026, 12, 22, 10, 0, 0);
  Session::resume();  // never started: nothing happens
  EXPECT_TRUE(bridge->calls.empty());
  Session::start();
  EXPECT_EQ(SaveData::getTotlaLaunchCount(), 1);
  clock_->advance(1800);
  Session::suspend();
  EXPECT_EQ(SaveData::getTotlaSessionTime(), 1800);
  clock_->advance(5000);  // in the background: not counted
  Session::resume();
  EXPECT_EQ(SaveData::getTotlaLaunchCount(), 1);
  clock_->advance(1800);
  Session::suspend();
  EXPECT_EQ(SaveData::getTotlaSessionTime(), 3600);
  // The next start finds an hour in the foreground.
  Session::resume();
  // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
  // unlocked.
  ASSERT_FALSE(unlocks().empty());
  EXPECT_EQ(unlocks().back(), "unlockAchievement(" + GameService::identifier("total_session") + ")");
}

TEST_F(SessionTest, ResumeAfterMidnightStartsANewPlayDay) {
  // The first start on new save data grants no bonus. The 20 minutes to the resume cross midnight,
  // and it is the change of date, not the hours passed, that makes the new play day.
  setLocal(2026, 12, 22, 23, 50, 0);
  Session::start();
  EXPECT_FALSE(SaveData::isFQLoginBonus());
  Session::suspend();
  setLocal(2026, 12, 23, 0, 10, 0);
  Session::resume();
  EXPECT_TRUE(SaveData::isFQLoginBonus());
  EXPECT_EQ(SaveData::getFQPlayingDayCount(), 2);
  EXPECT_EQ(SaveData::getPlayingDayCount(), 2);
}

// Text that is no date gives no gap to count, so today is stored and the count stays at 4. From
// then on the following day can count normally.
TEST_F(SessionTest, UnreadableLastPlayDayIsMendedWithoutADay) {
  SaveData::setLastPlayedYear("x1");
  SaveData::setLastPlayedDay("");
  SaveData::setPlayingDayCount(4);
  Session::start();
  EXPECT_EQ(SaveData::getPlayingDayCount(), 4);
  EXPECT_EQ(SaveData::getLastPlayedYear(), "26");
  EXPECT_EQ(SaveData::getLastPlayedDay(), "356");
}

}  // namespace
