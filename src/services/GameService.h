#pragma once
// Leaderboards and achievements: Google Play Games on Android (through the
// bridge), Game Center on iOS (through the platform's game network), and our
// own service on desktop and in the browser (services/LocalGameService.h),
// where the player is always signed in. Every request is skipped silently
// while signed out.
#include <functional>
#include <memory>
#include <optional>
#include <string>

class LocalGameService;

namespace GameService {

// What the game needs of Game Center; absent on desktop (tests install one).
class GameCenter {
 public:
  virtual ~GameCenter() = default;
  // Answers later with whether the sign-in answer carried data.
  virtual void init(std::function<void(bool hasData)> done) = 0;
  virtual void setHighScore(const std::string& category, long long value) = 0;
  virtual void unlockAchievement(const std::string& identifier) = 0;
  virtual void showLeaderboards() = 0;
  virtual void showAchievements() = 0;
};
void setGameCenter(std::shared_ptr<GameCenter> gc);

// Desktop and the browser: the application installs our own service at
// start. Null on the phones (and before start); ignored under --platform.
void setLocalService(std::shared_ptr<LocalGameService> s);
LocalGameService* localService();

// The store identifier of a leaderboard ("score", "distance") or an
// achievement key on the platform in force; empty for an unknown key.
std::string identifier(const std::string& key);

// callback (optional) hears "succeeded" or "failed".
void login(std::function<void(const std::string&)> callback = {});
bool isLoggedIn();
void sendHiscore(long long score);
void sendDistance(long long metres);
void unlockAchievement(const std::string& key);
bool showLeaderboards();
bool showAchievements();

// A recorded run: the platform's service gets the score when it is a new
// best and the distance always; our own puts the whole run on its boards.
void submitRun(long long score, long long metres, bool newBest, int costume);

void unlockHiscoreAchievement(long long score);
void unlockLongRideAchievement(long long metres);
void unlockTotalDistanceAchievement(long long metres);
void unlockTotalRidizGemAchievement(long long gems);
void unlockLoginBonusAchievement(long long bonus);

}  // namespace GameService
