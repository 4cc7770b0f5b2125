#pragma once
// The twenty achievements as a table: key, picture, goal and what is
// measured against it. The rules themselves stay the game service's
// threshold operations; this table lets our own service show progress and
// tell which achievements a save already proves.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Achievements {

// What an achievement's goal is compared with.
enum class Measure {
  BestScore,      // the best run's score
  BestDistance,   // the longest run, from the distance board
  TotalDistance,  // metres of every run together
  GemsEarned,     // Ridiz gems ever earned
  Draws,          // lottery draws ever made
  SessionRanges,  // three-hour ranges of the day a session started in (of 8)
  PlayStreak,     // the longest run of consecutive play days
  SessionTime,    // seconds of play in all sessions
  Shares,         // a completed share (nothing in the save counts them)
  LoginBonus,     // a login bonus of exactly the goal (the save keeps none)
};

struct Achievement {
  const char* key;
  const char* image;  // the row's picture
  int64_t goal;
  Measure measure;
};

inline constexpr std::size_t COUNT = 20;
const std::array<Achievement, COUNT>& all();
// Null for a key that is not one of the twenty.
const Achievement* find(std::string_view key);

// The numbers the measures read. bestDistance comes from the distance
// board (the save keeps no longest run).
struct Facts {
  int64_t bestScore = 0;
  int64_t bestDistance = 0;
  int64_t totalDistance = 0;
  int64_t gemsEarned = 0;
  int64_t draws = 0;
  int64_t sessionRanges = 0;
  int64_t playStreak = 0;
  int64_t sessionSeconds = 0;
};
// From the save data, with the longest run given.
Facts factsFromSave(int64_t bestDistance);

// How far the facts go towards the goal; -1 where they cannot tell (shares,
// login bonuses).
int64_t progress(const Achievement& a, const Facts& f);
// The facts alone prove the goal is reached.
bool proven(const Achievement& a, const Facts& f);

// Text keys: the name, and what it asks.
std::string nameKey(const Achievement& a);
std::string askKey(const Achievement& a);
// "2,140 / 3,000 m", "12 / 30", "23 / 60 min"; empty where there is no
// number to show. Capped at the goal.
std::string progressText(const Achievement& a, const Facts& f);

}  // namespace Achievements
