#include "progress/Session.h"

#include <charconv>
#include <optional>
#include <string>

#include "core/GameConst.h"
#include "core/ServiceHooks.h"
#include "engine/Platform.h"
#include "progress/SaveData.h"

namespace Session {
namespace {

bool g_started = false;
bool g_foreground = false;
int64_t g_periodStart = 0;

std::optional<int> parseNumber(const std::string& s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

void newPlayDay(int diff, const engine::LocalTime& today) {
  SaveData::setPlayingDayCount(SaveData::getPlayingDayCount() + diff);
  if (diff == 1) {
    const int streak = SaveData::getFQPlayingDayCount() + 1;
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

int daysInYear(int y) {
  if (y % 400 == 0) return 366;
  if (y % 100 == 0) return 365;
  if (y % 4 == 0) return 366;
  return 365;
}

int dayDifference(int storedYear, int storedDay, int todayYear, int todayDay) {
  if (storedYear == todayYear) return storedDay <= todayDay ? todayDay - storedDay : 0;
  if (storedYear > todayYear) return 0;
  int diff = daysInYear(storedYear) - storedDay;
  for (int y = storedYear + 1; y < todayYear; ++y) diff += daysInYear(y);
  return diff + todayDay;
}

void start(bool isResume) {
  const int64_t now = engine::now();
  const engine::LocalTime today = engine::localTime(now);
  g_periodStart = now;
  g_foreground = true;

  const auto year = parseNumber(SaveData::getLastPlayedYear());
  const auto day = parseNumber(SaveData::getLastPlayedDay());
  if (year && day) {
    const int diff = dayDifference(*year, *day, today.year2(), today.yday);
    if (diff > 0) newPlayDay(diff, today);
  } else {
    // An unreadable last play day is mended to today, without counting a day.
    SaveData::setLastPlayed(today);
  }

  ServiceHooks::sendAnalytics("GameLoginPeriod", SaveData::getPlayingDayCount());

  auto bands = SaveData::getStartTimeRangeFlgs();
  bands[today.hour / 3] = true;
  SaveData::setStartTimeRangeFlgs(bands);
  bool all = true;
  for (bool b : bands) all = all && b;
  if (all) ServiceHooks::unlockAchievement("start_session_time");

  if (!isResume) SaveData::setTotlaLaunchCount(SaveData::getTotlaLaunchCount() + 1);
  if (SaveData::getTotlaSessionTime() >= GameConst::ACHIEVEMENT_TOTAL_SESSION_TIME)
    ServiceHooks::unlockAchievement("total_session");

  SaveData::save();
  g_started = true;
}

void resume() {
  if (g_started) start(true);
}

void suspend() {
  if (!g_started || !g_foreground) return;
  g_foreground = false;
  // A clock set back during the period adds nothing rather than subtracting.
  const int64_t spent = engine::now() - g_periodStart;
  if (spent > 0) SaveData::setTotlaSessionTime(SaveData::getTotlaSessionTime() + spent);
  SaveData::save();
}

bool isStarted() {
  return g_started;
}

void resetForTests() {
  g_started = false;
  g_foreground = false;
  g_periodStart = 0;
}

}  // namespace Session
