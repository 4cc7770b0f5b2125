/*
 * Routes scores, distances and achievements to the installed local service, the Android bridge or
 * Game Center. Requests other than login ask local() first and then isLoggedIn, which also checks
 * that the bridge or the Game Center object is there, so the code after it uses them without a
 * test of its own. Game keys become store identifiers just before they are sent. The shared Games
 * state holds the local service, Game Center and the iOS sign-in answer, and the threshold
 * functions all end in unlockAchievement.
 */
#include "services/GameService.h"

#include <array>
#include <map>
#include <optional>
#include <string_view>

#include "core/GameConst.h"
#include "core/SystemUtility.h"
#include "engine/platform/Platform.h"
#include "services/LocalGameService.h"
#include "services/NativeBridge.h"
#include "services/ServicesState.h"

namespace GameService {
namespace {

ServicesState::Games& st() {
  return servicesState().games;
}

// Our own service stands in only where no platform has one.
LocalGameService* local() {
  // The shared state keeps ownership; the raw pointer is good only while that service stays
  // installed.
  return st().local && SystemUtility::isSimulator() ? st().local.get() : nullptr;
}

// Store identifiers, as configured in each console for this game.
constexpr std::pair<std::string_view, std::string_view> ANDROID_IDS[] = {
    {"score", "CgkIpr0s6NMUEAIQAQ"},
    {"distance", "CgkIpr0s6NMUEAIQAg"},
    {"lot", "CgkIpr0s6NMUEAIQAw"},
    {"start_session_time", "CgkIpr0s6NMUEAIQBA"},
    {"fq_play", "CgkIpr0s6NMUEAIQBQ"},
    {"total_session", "CgkIpr0s6NMUEAIQBg"},
    {"share", "CgkIpr0s6NMUEAIQBw"},
    {"hiscore_100k", "CgkIpr0s6NMUEAIQCA"},
    {"hiscore_500k", "CgkIpr0s6NMUEAIQCQ"},
    {"hiscore_1m", "CgkIpr0s6NMUEAIQCg"},
    {"hiscore_3m", "CgkIpr0s6NMUEAIQCw"},
    {"hiscore_5m", "CgkIpr0s6NMUEAIQDA"},
    {"long_ride_1km", "CgkIpr0s6NMUEAIQDQ"},
    {"long_ride_3km", "CgkIpr0s6NMUEAIQDg"},
    {"long_ride_5km", "CgkIpr0s6NMUEAIQDw"},
    {"total_distance_10km", "CgkIpr0s6NMUEAIQEA"},
    {"total_distance_30km", "CgkIpr0s6NMUEAIQEQ"},
    {"ridiz_gem_100", "CgkIpr0s6NMUEAIQEg"},
    {"ridiz_gem_300", "CgkIpr0s6NMUEAIQEw"},
    {"ridiz_gem_500", "CgkIpr0s6NMUEAIQFA"},
    {"login_bonus_30", "CgkIpr0s6NMUEAIQFQ"},
    {"login_bonus_100", "CgkIpr0s6NMUEAIQFg"},
};

// A linear search over 22 pairs. The view returned points at a string literal, so it stays valid.
std::optional<std::string_view> androidId(std::string_view key) {
  for (const auto& [k, id] : ANDROID_IDS)
    if (k == key) return id;
  return std::nullopt;
}

std::string iosId(const std::string& key) {
  return "com.tobrel.pedalrush." + key;
}

// The Android table doubles as the list of known keys for every platform: a key missing there has
// no identifier on iOS either.
bool isGameKey(const std::string& key) {
  return androidId(key).has_value();
}

// Unlocks every step reached, not just the highest: with steps at 100, 300 and 500, a value of 320
// unlocks the first two. Steps passed long ago are asked for again each time, so unlockAchievement
// must bear repeats.
template <size_t N>
void unlockReached(long long value, const std::array<std::pair<long long, const char*>, N>& steps) {
  for (const auto& [threshold, key] : steps)
    if (value >= threshold) unlockAchievement(key);
}

}  // namespace

void setGameCenter(std::shared_ptr<GameCenter> gc) {
  st().gameCenter = std::move(gc);
}

void setLocalService(std::shared_ptr<LocalGameService> s) {
  st().local = std::move(s);
}

LocalGameService* localService() {
  return local();
}

std::string identifier(const std::string& key) {
  if (!isGameKey(key)) return {};
  if (SystemUtility::isIOS()) return iosId(key);
  // The lookup cannot come back empty here, as isGameKey has just found the key. Any platform but
  // iOS gets the Android identifier.
  return std::string(*androidId(key));
}

void login(std::function<void(const std::string&)> callback) {
  // Captures callback by reference, so it serves only answers given before login returns.
  const auto report = [&](const char* what) {
    if (callback) callback(what);
  };
  if (local()) {
    report("succeeded");
    return;
  }
  // Reached only with no local service installed, as local() would have answered above.
  if (SystemUtility::isSimulator()) {
    report("failed");
    return;
  }
  if (SystemUtility::isAndroid()) {
    auto* b = services::bridge();
    if (!b) {
      report("failed");
      return;
    }
    // The outcome is asked from the bridge later.
    b->signInGooglePlay();
    // Means only that the sign-in was started; isLoggedIn asks the bridge for the real state.
    report("succeeded");
    return;
  }
  if (SystemUtility::isIOS()) {
    if (!st().gameCenter) {
      st().signedIn = false;
      report("failed");
      return;
    }
    // The answer may come after login has returned, so this lambda holds its own copy of callback
    // and does not use report.
    st().gameCenter->init([callback](bool hasData) {
      st().signedIn = hasData;
      if (callback) callback(hasData ? "succeeded" : "failed");
    });
    return;
  }
  report("failed");
}

bool isLoggedIn() {
  if (local()) return true;
  if (SystemUtility::isAndroid()) {
    auto* b = services::bridge();
    return b && b->isGooglePlaySignedIn();
  }
  // No answer yet counts as signed out, and so does a sign-in whose Game Center object has since
  // been taken away.
  if (SystemUtility::isIOS()) return st().signedIn.value_or(false) && st().gameCenter != nullptr;
  return false;
}

namespace {
void submit(const char* board, long long value) {
  // Our own boards take whole runs (submitRun).
  if (local() || !isLoggedIn()) return;
  if (SystemUtility::isAndroid()) {
    auto* b = services::bridge();
    // The bridge has one call for each board, while Game Center takes the board's identifier; a
    // board other than "score" goes out as a distance.
    if (std::string(board) == "score")
      b->sendHiscore(identifier(board), value);
    else
      b->sendDistance(identifier(board), value);
  } else {
    st().gameCenter->setHighScore(identifier(board), value);
  }
}
}  // namespace

void sendHiscore(long long score) {
  submit("score", score);
}
void sendDistance(long long metres) {
  submit("distance", metres);
}

void submitRun(long long score, long long metres, bool newBest, int costume) {
  // The local boards rank runs below the best too, so newBest is not looked at here.
  if (auto* l = local()) {
    l->submitRun(score, metres, costume, engine::now());
    return;
  }
  if (newBest) sendHiscore(score);
  sendDistance(metres);
}

void unlockAchievement(const std::string& key) {
  // Comes before the key and sign-in tests, as the local service checks the key itself and drops
  // one already unlocked.
  if (auto* l = local()) {
    l->unlock(key);
    return;
  }
  if (!isGameKey(key) || !isLoggedIn()) return;
  if (SystemUtility::isAndroid())
    services::bridge()->unlockAchievement(identifier(key));
  else
    st().gameCenter->unlockAchievement(identifier(key));
}

// Our own service's screens are the meta game's (the main menu opens them).
bool showLeaderboards() {
  // False tells the caller that no platform screen was opened.
  if (local() || !isLoggedIn()) return false;
  if (SystemUtility::isAndroid())
    services::bridge()->showLeaderBoards();
  else
    st().gameCenter->showLeaderboards();
  return true;
}

bool showAchievements() {
  if (local() || !isLoggedIn()) return false;
  if (SystemUtility::isAndroid())
    services::bridge()->showAchievements();
  else
    st().gameCenter->showAchievements();
  return true;
}

void unlockHiscoreAchievement(long long score) {
  using namespace GameConst;
  unlockReached<5>(score, {{{ACHIEVEMENT_SCORE_100K, "hiscore_100k"},
                            {ACHIEVEMENT_SCORE_500K, "hiscore_500k"},
                            {ACHIEVEMENT_SCORE_1M, "hiscore_1m"},
                            {ACHIEVEMENT_SCORE_3M, "hiscore_3m"},
                            {ACHIEVEMENT_SCORE_5M, "hiscore_5m"}}});
}

void unlockLongRideAchievement(long long metres) {
  using namespace GameConst;
  unlockReached<3>(metres, {{{ACHIEVEMENT_LONG_RIDE_1KM, "long_ride_1km"},
                             {ACHIEVEMENT_LONG_RIDE_3KM, "long_ride_3km"},
                             {ACHIEVEMENT_LONG_RIDE_5KM, "long_ride_5km"}}});
}

void unlockTotalDistanceAchievement(long long metres) {
  using namespace GameConst;
  unlockReached<2>(metres, {{{ACHIEVEMENT_TOTAL_DISTANCE_10KM, "total_distance_10km"},
                             {ACHIEVEMENT_TOTAL_DISTANCE_30KM, "total_distance_30km"}}});
}

void unlockTotalRidizGemAchievement(long long gems) {
  using namespace GameConst;
  unlockReached<3>(gems, {{{ACHIEVEMENT_RIDIZ_GEM_100, "ridiz_gem_100"},
                           {ACHIEVEMENT_RIDIZ_GEM_300, "ridiz_gem_300"},
                           {ACHIEVEMENT_RIDIZ_GEM_500, "ridiz_gem_500"}}});
}

// Compares for equality where the other achievements use thresholds: a bonus larger than the goal
// does not unlock it.
void unlockLoginBonusAchievement(long long bonus) {
  if (bonus == GameConst::ACHIEVEMENT_LOGIN_BONUS_30)
    unlockAchievement("login_bonus_30");
  else if (bonus == GameConst::ACHIEVEMENT_LOGIN_BONUS_100)
    unlockAchievement("login_bonus_100");
}

}  // namespace GameService
