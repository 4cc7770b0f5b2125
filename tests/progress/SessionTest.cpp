#include <gtest/gtest.h>

#include "progress/SaveData.h"
#include "progress/Session.h"
#include "services/GameService.h"
#include "support/FakeBridge.h"
#include "support/ProgressEnv.h"

namespace {

class SessionTest : public testsupport::ProgressEnv {
 protected:
  void SetUp() override {
    ProgressEnv::SetUp();
    Session::resetForTests();
    GameService::resetForTests();
    // A device with the bridge, so analytics and achievements can be seen.
    engine::setPlatform(engine::PlatformKind::Android);
    bridge = std::make_shared<testsupport::FakeBridge>();
    services::setBridge(bridge);
    SaveData::init();
    bridge->calls.clear();
  }
  void TearDown() override {
    Session::resetForTests();
    ProgressEnv::TearDown();
  }
  void lastPlayed(const std::string& yy, const std::string& ddd) {
    SaveData::setLastPlayedYear(yy);
    SaveData::setLastPlayedDay(ddd);
  }
  std::vector<std::string> analytics() { return bridge->callsStartingWith("sendAnalyticsEvent"); }
  std::vector<std::string> unlocks() { return bridge->callsStartingWith("unlockAchievement"); }
  std::string event(const std::string& name, long long v) {
    return "sendAnalyticsEvent(" + name + "," + SaveData::getTobrelUID() + "," + std::to_string(v) + ")";
  }
  std::shared_ptr<testsupport::FakeBridge> bridge;
};

TEST(SessionDays, DayDifferenceAcrossYears) {
  struct Case {
    int sy, sd, ty, td, expected;
  };
  for (const Case& c : {Case{23, 364, 24, 2, 3}, Case{23, 365, 24, 1, 1}, Case{24, 366, 25, 1, 1},
                        Case{22, 100, 24, 100, 265 + 365 + 100}, Case{24, 10, 24, 10, 0}, Case{24, 10, 24, 12, 2},
                        Case{24, 12, 24, 10, 0}, Case{25, 1, 24, 300, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.sy << "/" << c.sd << " -> " << c.ty << "/" << c.td);
    EXPECT_EQ(Session::dayDifference(c.sy, c.sd, c.ty, c.td), c.expected);
  }
  EXPECT_EQ(Session::daysInYear(0), 366);
  EXPECT_EQ(Session::daysInYear(24), 366);
  EXPECT_EQ(Session::daysInYear(23), 365);
}

TEST_F(SessionTest, YearEndGapOfThreeDaysResetsTheStreak) {
  lastPlayed("23", "364");
  SaveData::setPlayingDayCount(10);
  SaveData::setFQPlayingDayCount(4);
  setLocal(2024, 1, 2, 10, 0, 0);
  Session::start();
  EXPECT_EQ(SaveData::getPlayingDayCount(), 13);
  EXPECT_EQ(SaveData::getFQPlayingDayCount(), 1);
  EXPECT_FALSE(SaveData::isFQLoginBonus());
  EXPECT_EQ(SaveData::getLastPlayedYear(), "24");
  EXPECT_EQ(SaveData::getLastPlayedDay(), "002");
}

TEST_F(SessionTest, NextDayAcrossTheYearEndMakesTheBonusDue) {
  lastPlayed("23", "365");
  SaveData::setFQPlayingDayCount(3);
  SaveData::setMaxFQPlayingDayCount(5);
  SaveData::setDailyShareBonus(true);
  SaveData::setDailySecretLife(true);
  SaveData::setShownPreEventDialogFlg(true);
  SaveData::setResultAdCounter(4);
  SaveData::setResultAdFlg(true);
  setLocal(2024, 1, 1, 8, 0, 0);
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
  setLocal(2025, 12, 30, 12, 0, 0);
  Session::start();
  EXPECT_EQ(SaveData::getPlayingDayCount(), 1);
  EXPECT_FALSE(SaveData::isFQLoginBonus());
}

TEST_F(SessionTest, SeventhDayInARowUnlocksAndRecordsTheStreak) {
  lastPlayed("26", "355");
  SaveData::setFQPlayingDayCount(6);
  SaveData::setMaxFQPlayingDayCount(6);
  setLocal(2026, 12, 22, 9, 0, 0);
  Session::start();
  EXPECT_EQ(SaveData::getMaxFQPlayingDayCount(), 7);
  EXPECT_EQ(analytics(), (std::vector<std::string>{event("GameLoginFrequency", 7), event("GameLoginPeriod", 2)}));
  EXPECT_EQ(unlocks(), (std::vector<std::string>{"unlockAchievement(" + GameService::identifier("fq_play") + ")"}));
}

TEST_F(SessionTest, HourBandsFillAndUnlockWhenAllEightAreSeen) {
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
  ASSERT_FALSE(unlocks().empty());
  EXPECT_EQ(unlocks().back(), "unlockAchievement(" + GameService::identifier("total_session") + ")");
}

TEST_F(SessionTest, ResumeAfterMidnightStartsANewPlayDay) {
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
