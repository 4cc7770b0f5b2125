#pragma once
// State of the run being played; survives scene changes. One object, owned
// by the Game; the race, the course and the dialogs around a run read and
// write it through runState().
#include <cstdint>
#include <string>

#include "core/GameMode.h"

struct RunState {
  GameMode gameMode = GameMode::Normal;
  std::string dbImage = "item_db.png";  // image of this run's magic pot
  int scoreDistance = 0;                // metres
  int itemConnectGetNum = 0;            // gems in an unbroken chain
  int superDropNum = 0;                 // big gems held toward the pot, 0..3
  int superDropCnt = 0;                 // big gems picked up in this run
  int goldDamage = 0;
  int continueCount = 0;
  bool isFreeLife = false;
  // A Daily Race: normal mode, no held skill, no carried gems, the random
  // source seeded with raceSeed as the race is built; nothing is recorded.
  bool isDaily = false;
  uint64_t raceSeed = 0;
  std::string dailyDate;  // "YYYY-MM-DD" (UTC) of the seed

  // Back to the values a fresh run starts from.
  void reset() { *this = RunState{}; }
  // reset, then the day's race (its date and seed).
  void initDaily(const std::string& date, uint64_t seed);
  // reset, then the race of the UTC day holding now (seconds since the epoch).
  void initToday(int64_t now);
};

// The run state of the Game in use.
RunState& runState();
