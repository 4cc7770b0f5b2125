#pragma once
// State of the run being played; survives scene changes.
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
  static void init();
};
