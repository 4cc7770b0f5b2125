#pragma once
// State of the run being played; survives scene changes.
#include <cstdint>
#include <string>

#include "core/GameMode.h"

struct GameData {
  static GameMode gameMode;
  static std::string dbImage;    // image of this run's magic pot
  static int scoreDistance;      // metres
  static int itemConnectGetNum;  // gems in an unbroken chain
  static int superDropNum;       // big gems held toward the pot, 0..3
  static int superDropCnt;       // big gems picked up in this run
  static int goldDamage;
  static int continueCount;
  static bool isFreeLife;
  // A Daily Race: normal mode, no held skill, no carried gems, the random
  // source seeded with raceSeed as the race is built; nothing is recorded.
  static bool isDaily;
  static uint64_t raceSeed;
  static std::string dailyDate;  // "YYYY-MM-DD" (UTC) of the seed
  static void init();
  // init, then the day's race (its date and seed).
  static void initDaily(const std::string& date, uint64_t seed);
  // init, then the race of the UTC day holding now (seconds since the epoch).
  static void initToday(int64_t now);
};
