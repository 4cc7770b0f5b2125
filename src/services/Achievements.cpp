/*
 * Measures how far a save has come towards a fixed table of goals. factsFromSave gathers the
 * numbers, progress picks the one a row's measure names, and proven and progressText both build on
 * that answer, so a measure with no number behind it is never proven and shows no text. The table
 * is constant and nothing here keeps state between calls.
 */
#include "services/Achievements.h"

#include <algorithm>

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/SystemUtility.h"
#include "progress/SaveData.h"

namespace Achievements {

const std::array<Achievement, COUNT>& all() {
  using namespace GameConst;
  using M = Measure;
  // Static storage keeps the returned reference, and the pointers find gives out, valid for the
  // whole run. COUNT must equal the number of rows: with fewer rows the rest would be filled with
  // null keys, which find must not compare.
  static constexpr std::array<Achievement, COUNT> table = {{
      {"hiscore_100k", "medal_score.png", ACHIEVEMENT_SCORE_100K, M::BestScore},
      {"hiscore_500k", "medal_score.png", ACHIEVEMENT_SCORE_500K, M::BestScore},
      {"hiscore_1m", "medal_score.png", ACHIEVEMENT_SCORE_1M, M::BestScore},
      {"hiscore_3m", "medal_score.png", ACHIEVEMENT_SCORE_3M, M::BestScore},
      {"hiscore_5m", "medal_score.png", ACHIEVEMENT_SCORE_5M, M::BestScore},
      {"long_ride_1km", "medal_ride.png", ACHIEVEMENT_LONG_RIDE_1KM, M::BestDistance},
      {"long_ride_3km", "medal_ride.png", ACHIEVEMENT_LONG_RIDE_3KM, M::BestDistance},
      {"long_ride_5km", "medal_ride.png", ACHIEVEMENT_LONG_RIDE_5KM, M::BestDistance},
      {"total_distance_10km", "medal_road.png", ACHIEVEMENT_TOTAL_DISTANCE_10KM, M::TotalDistance},
      {"total_distance_30km", "medal_road.png", ACHIEVEMENT_TOTAL_DISTANCE_30KM, M::TotalDistance},
      {"ridiz_gem_100", "medal_gem.png", ACHIEVEMENT_RIDIZ_GEM_100, M::GemsEarned},
      {"ridiz_gem_300", "medal_gem.png", ACHIEVEMENT_RIDIZ_GEM_300, M::GemsEarned},
      {"ridiz_gem_500", "medal_gem.png", ACHIEVEMENT_RIDIZ_GEM_500, M::GemsEarned},
      {"lot", "medal_lot.png", ACHIEVEMENT_LOT_NUM, M::Draws},
      {"start_session_time", "medal_clock.png", 8, M::SessionRanges},
      {"fq_play", "medal_streak.png", ACHIEVEMENT_FQ_DAY, M::PlayStreak},
      {"total_session", "medal_clock.png", ACHIEVEMENT_TOTAL_SESSION_TIME, M::SessionTime},
      {"share", "medal_share.png", 1, M::Shares},
      {"login_bonus_30", "medal_bonus.png", ACHIEVEMENT_LOGIN_BONUS_30, M::LoginBonus},
      {"login_bonus_100", "medal_bonus.png", ACHIEVEMENT_LOGIN_BONUS_100, M::LoginBonus},
  }};
  return table;
}

const Achievement* find(std::string_view key) {
  for (const Achievement& a : all())
    if (key == a.key) return &a;
  return nullptr;
}

Facts factsFromSave(int64_t bestDistance) {
  Facts f;
  f.bestScore = SaveData::getBestScore();
  f.bestDistance = bestDistance;
  f.totalDistance = SaveData::getTotalDistance();
  f.gemsEarned = SaveData::getAllLotGemNum();
  f.draws = SaveData::getTotalGachaCount();
  // Counts the flags that are set: three set flags give 3, against the table's goal of 8.
  for (bool b : SaveData::getStartTimeRangeFlgs()) f.sessionRanges += b ? 1 : 0;
  f.playStreak = SaveData::getMaxFQPlayingDayCount();
  f.sessionSeconds = SaveData::getTotlaSessionTime();
  return f;
}

int64_t progress(const Achievement& a, const Facts& f) {
  switch (a.measure) {
    case Measure::BestScore:
      return f.bestScore;
    case Measure::BestDistance:
      return f.bestDistance;
    case Measure::TotalDistance:
      return f.totalDistance;
    case Measure::GemsEarned:
      return f.gemsEarned;
    case Measure::Draws:
      return f.draws;
    case Measure::SessionRanges:
      return f.sessionRanges;
    case Measure::PlayStreak:
      return f.playStreak;
    case Measure::SessionTime:
      return f.sessionSeconds;
    // These answer -1 and not 0, because 0 is a real amount of progress.
    case Measure::Shares:
    case Measure::LoginBonus:
      break;
  }
  return -1;
}

bool proven(const Achievement& a, const Facts& f) {
  const int64_t p = progress(a, f);
  // The first test keeps -1 out whatever the goal is. Reaching the goal exactly is enough: 8
  // ranges against 8 is proven.
  return p >= 0 && p >= a.goal;
}

// Every row needs both texts: the key "share" looks up "achievement_name_share" and
// "achievement_ask_share".
std::string nameKey(const Achievement& a) {
  return std::string("achievement_name_") + a.key;
}
std::string askKey(const Achievement& a) {
  return std::string("achievement_ask_") + a.key;
}

std::string progressText(const Achievement& a, const Facts& f) {
  int64_t p = progress(a, f);
  if (p < 0) return {};
  // Must follow the test for -1, which the clamp would turn into 0. With a goal of 3,000, a value
  // of 3,500 shows as 3,000.
  p = std::clamp<int64_t>(p, 0, a.goal);
  const auto n = [](int64_t v) { return SystemUtility::separeteNumberWithComma(v); };
  switch (a.measure) {
    case Measure::BestDistance:
    case Measure::TotalDistance:
      return n(p) + " / " + n(a.goal) + " " + MultiLanguage::get("label_distance_unit");
    case Measure::PlayStreak:
      return n(p) + " / " + n(a.goal) + " " + MultiLanguage::get("label_achievement_days");
    case Measure::SessionTime:
      // Whole minutes only, as the division drops the rest: 1,439 seconds towards 3,600 reads 23 /
      // 60.
      return n(p / 60) + " / " + n(a.goal / 60) + " " + MultiLanguage::get("label_achievement_minutes");
    default:
      return n(p) + " / " + n(a.goal);
  }
}

}  // namespace Achievements
