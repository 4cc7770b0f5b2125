#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Runtime.h"
#include "engine/Time.h"
#include "progress/LifeTimer.h"
#include "progress/Progress.h"
#include "progress/SaveData.h"
#include "support/FreshGame.h"
#include "support/ProgressEnv.h"

namespace {

class LifeTimerTest : public testsupport::ProgressEnv {
 protected:
  void SetUp() override {
    ProgressEnv::SetUp();
    SaveData::init();
    LifeTimer::setEventListener([this](const LifeTimer::Event& e) { events.push_back(e); });
  }
  void TearDown() override {
    LifeTimer::stop();
    LifeTimer::setEventListener();
    ProgressEnv::TearDown();
  }
  std::vector<LifeTimer::Event> events;
};

TEST_F(LifeTimerTest, FourLivesAndAThousandSecondsAddTwoAndCarryTheRest) {
  SaveData::setLife(4);
  SaveData::setLifeTime(now() - 1000);
  LifeTimer::check();
  EXPECT_EQ(SaveData::getLife(), 6);
  EXPECT_EQ(SaveData::getLifeTime(), now() - 1000 + 720);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "addedLife");
  EXPECT_EQ(events[0].added, 2);
  // The next life is due 80 seconds later.
  EXPECT_EQ(LifeTimer::getString(), "+1 1:20");
  clock_->advance(79);
  LifeTimer::check();
  EXPECT_EQ(SaveData::getLife(), 6);
  EXPECT_EQ(events.back().name, "updatedTime");
  clock_->advance(1);
  LifeTimer::check();
  EXPECT_EQ(SaveData::getLife(), 7);
  EXPECT_FALSE(LifeTimer::isEnabled());
}

TEST_F(LifeTimerTest, FiveLivesAndAnHourFillUpAndStop) {
  SaveData::setLife(5);
  SaveData::setLifeTime(now() - 3600);
  LifeTimer::check();
  EXPECT_EQ(SaveData::getLife(), 7);
  EXPECT_EQ(SaveData::getLifeTime(), 0);
  EXPECT_FALSE(LifeTimer::isEnabled());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].added, 2);
  // Written to the file, not only to memory.
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getLife(), 7);
}

TEST_F(LifeTimerTest, SpendingAtSevenStartsTheCountdownAtNine) {
  LifeTimer::useLife();
  EXPECT_EQ(SaveData::getLife(), 6);
  EXPECT_TRUE(LifeTimer::isEnabled());
  EXPECT_EQ(SaveData::getLifeTime(), now());
  EXPECT_EQ(LifeTimer::getString(), "+1 6:00");
  clock_->advance(53);
  EXPECT_EQ(LifeTimer::getString(), "+1 5:07");

  SaveData::setLife(9);
  SaveData::setLifeTime(0);
  LifeTimer::useLife();
  EXPECT_EQ(SaveData::getLife(), 8);
  EXPECT_FALSE(LifeTimer::isEnabled());
}

TEST_F(LifeTimerTest, SpendingWithARunningIntervalKeepsItsStart) {
  SaveData::setLife(5);
  SaveData::setLifeTime(now() - 100);
  LifeTimer::useLife();
  EXPECT_EQ(SaveData::getLife(), 4);
  EXPECT_EQ(SaveData::getLifeTime(), now() - 100);
}

TEST_F(LifeTimerTest, IdleTimerDoesNothing) {
  LifeTimer::check();
  EXPECT_EQ(SaveData::getLife(), 7);
  EXPECT_TRUE(events.empty());
}

TEST_F(LifeTimerTest, ShortOfLivesWithNoIntervalStartsOneAndRefills) {
  // A save that lost its interval start: lives would otherwise never return.
  SaveData::setLife(3);
  SaveData::setLifeTime(0);
  LifeTimer::check();
  EXPECT_EQ(SaveData::getLife(), 3);
  EXPECT_TRUE(LifeTimer::isEnabled());
  EXPECT_EQ(SaveData::getLifeTime(), now());
  EXPECT_EQ(LifeTimer::getString(), "+1 6:00");
  clock_->advance(360);
  LifeTimer::check();
  EXPECT_EQ(SaveData::getLife(), 4);
  // The mended interval reached the file.
  testsupport::FreshPart<Progress> next;  // as the next start finds it
  ASSERT_TRUE(SaveData::load());
  EXPECT_EQ(SaveData::getLifeTime(), now());
}

TEST_F(LifeTimerTest, ClockSetBackGrantsNoLivesAndRestartsTheInterval) {
  SaveData::setLife(3);
  SaveData::setLifeTime(now() + 86400);  // the clock went back a day
  LifeTimer::check();
  EXPECT_EQ(SaveData::getLife(), 3);
  EXPECT_EQ(SaveData::getLifeTime(), now());
  EXPECT_EQ(LifeTimer::getString(), "+1 6:00");
  clock_->advance(360);
  LifeTimer::check();
  EXPECT_EQ(SaveData::getLife(), 4);
}

TEST_F(LifeTimerTest, LivesRaisedElsewhereAreNeverTakenBack) {
  SaveData::setLife(12);  // a prize, with the interval left running
  SaveData::setLifeTime(now() - 2000);
  LifeTimer::check();
  EXPECT_EQ(SaveData::getLife(), 12);
  EXPECT_FALSE(LifeTimer::isEnabled());
}

TEST_F(LifeTimerTest, ChecksRunEverySecondOnLogicTime) {
  // Runs frames until logic time has passed ms (timers due then have fired).
  const auto runUntil = [](double ms) {
    while (engine::nowMs() <= ms + 1) engine::runLogicFrame();
  };
  SaveData::setLife(6);
  SaveData::setLifeTime(now() - 359);
  LifeTimer::start();
  EXPECT_EQ(SaveData::getLife(), 6);  // the first check runs at once
  ASSERT_EQ(events.size(), 1u);
  clock_->advance(1);
  runUntil(1000);
  EXPECT_EQ(SaveData::getLife(), 7);
  EXPECT_EQ(events.back().name, "addedLife");
  // A running interval hears a tick each second until the checks stop.
  SaveData::setLife(3);
  SaveData::setLifeTime(now());
  size_t seen = events.size();
  runUntil(3000);
  EXPECT_EQ(events.size(), seen + 2);
  EXPECT_EQ(events.back().name, "updatedTime");
  LifeTimer::stop();
  seen = events.size();
  runUntil(6000);
  EXPECT_EQ(events.size(), seen);
}

// An interval start no clock can have (an edited save) never stops the
// refill: it starts afresh now and the lives come back as usual.
TEST_F(LifeTimerTest, IntervalStartAtEitherEndOfTheRangeStillRefills) {
  for (int64_t stored : {INT64_MIN, INT64_MIN + 1, int64_t{-1}, INT64_MAX}) {
    SCOPED_TRACE(stored);
    SaveData::setLife(3);
    SaveData::setLifeTime(stored);
    LifeTimer::check();
    EXPECT_EQ(SaveData::getLifeTime(), now());
    EXPECT_EQ(LifeTimer::getString(), "+1 6:00");
    clock_->advance(360);
    LifeTimer::check();
    EXPECT_EQ(SaveData::getLife(), 4);
  }
}

}  // namespace
