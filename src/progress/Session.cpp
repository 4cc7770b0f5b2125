#include "progress/Session.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "core/GameConst.h"
#include "core/ServiceHooks.h"
#include "engine/platform/Platform.h"
#include "progress/Progress.h"
#include "progress/Saturate.h"
#include "progress/SaveData.h"

namespace Session {
namespace {

Progress::Session& st() {
  return progress().session;
}

std::optional<int> parseNumber(const std::string& s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// Days from 1 January of year 0 to 1 January of year y (y >= 0).
int64_t daysBeforeYear(int64_t y) {
  return 365 * y + (y + 3) / 4 - (y + 99) / 100 + (y + 399) / 400;
}

bool isLeap(int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The stored play day as a full year and day, when it is one a calendar has.
std::optional<std::pair<int, int>> storedPlayDay(int nowYear) {
  const auto yy = parseNumber(SaveData::getLastPlayedYear());
  const auto ddd = parseNumber(SaveData::getLastPlayedDay());
  if (!yy || !ddd || *yy < 0 || *yy > 99 || *ddd < 1) return std::nullopt;
  const int year = fullYear(*yy, nowYear);
  if (*ddd > daysInYear(year)) return std::nullopt;
  return std::make_pair(year, *ddd);
}

void newPlayDay(int diff, const engine::LocalTime& today) {
  SaveData::setPlayingDayCount(saturate::add(SaveData::getPlayingDayCount(), diff));
  if (diff == 1) {
    const int streak = saturate::add(SaveData::getFQPlayingDayCount(), 1);
    SaveData::setFQPlayingDayCount(streak);
    SaveData::setFQLoginBonus(true);
    if (streak > SaveData::getMaxFQPlayingDayCount()) {
      SaveData::setMaxFQPlayingDayCount(streak);
      ServiceHooks::sendAnalytics("GameLoginFrequency", streak);
    }
    if (streak >= GameConst::ACHIEVEMENT_FQ_DAY) ServiceHooks::unlockAchievement("fq_play");
  } else {
    SaveData::setFQPlayingDayCount(1);
  }
  SaveData::setLastPlayed(today);
  SaveData::setResultAdCounter(0);
  SaveData::setResultAdFlg(false);
  SaveData::setDailyShareBonus(false);
  SaveData::setDailySecretLife(false);
  SaveData::setShownPreEventDialogFlg(false);
}

}  // namespace

int daysInYear(int year) {
  return isLeap(year) ? 366 : 365;
}

int dayDifference(int storedYear, int storedDay, int todayYear, int todayDay) {
  // Closed form: the cost stays the same whatever the years are.
  const int64_t stored = daysBeforeYear(std::max(storedYear, 0)) + storedDay;
  const int64_t today = daysBeforeYear(std::max(todayYear, 0)) + todayDay;
  if (today <= stored) return 0;
  return static_cast<int>(std::min<int64_t>(today - stored, std::numeric_limits<int>::max()));
}

int fullYear(int twoDigitYear, int nowYear) {
  const int64_t now = std::max(nowYear, FIRST_PLAY_YEAR);
  int64_t best = 0;
  bool found = false;
  for (int64_t k = -1; k <= 1; ++k) {
    const int64_t y = (now / 100 + k) * 100 + twoDigitYear;
    if (y < FIRST_PLAY_YEAR) continue;
    if (!found || std::llabs(y - now) < std::llabs(best - now)) best = y;
    found = true;
  }
  return static_cast<int>(std::min<int64_t>(best, std::numeric_limits<int>::max()));
}

void start(bool isResume) {
  const int64_t now = engine::now();
  const engine::LocalTime today = engine::localTime(now);
  st().periodStart = now;
  st().foreground = true;

  // A clock before the game existed is a clock set back: nothing is
  // counted and nothing stored, so the right date later counts as usual.
  if (today.year >= FIRST_PLAY_YEAR) {
    if (const auto played = storedPlayDay(today.year)) {
      const auto [year, day] = *played;
      const int diff = dayDifference(year, day, today.year, today.yday);
      if (diff > 0) {
        newPlayDay(diff, today);
      } else if (dayDifference(today.year, today.yday, year, day) > MAX_DAYS_AHEAD) {
        // Left by a clock that was far ahead: today counts from now on,
        // without granting anything for it.
        SaveData::setLastPlayed(today);
      }
    } else {
      // An unreadable last play day is mended to today, without counting a day.
      SaveData::setLastPlayed(today);
    }
  }

  ServiceHooks::sendAnalytics("GameLoginPeriod", SaveData::getPlayingDayCount());

  auto bands = SaveData::getStartTimeRangeFlgs();
  bands[today.hour / 3] = true;
  SaveData::setStartTimeRangeFlgs(bands);
  bool all = true;
  for (bool b : bands) all = all && b;
  if (all) ServiceHooks::unlockAchievement("start_session_time");

  if (!isResume) SaveData::setTotlaLaunchCount(saturate::add(SaveData::getTotlaLaunchCount(), 1));
  if (SaveData::getTotlaSessionTime() >= GameConst::ACHIEVEMENT_TOTAL_SESSION_TIME)
    ServiceHooks::unlockAchievement("total_session");

  SaveData::save();
  st().started = true;
}

void resume() {
  if (st().started) start(true);
}

void suspend() {
  if (!st().started || !st().foreground) return;
  st().foreground = false;
  // A clock set back during the period adds nothing rather than subtracting.
  const int64_t spent = saturate::sub64(engine::now(), st().periodStart);
  if (spent > 0) SaveData::setTotlaSessionTime(saturate::add64(SaveData::getTotlaSessionTime(), spent));
  SaveData::save();
}

bool isStarted() {
  return st().started;
}

}  // namespace Session
