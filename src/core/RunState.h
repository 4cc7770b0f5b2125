#pragma once
// State of the run being played; survives scene changes. One object, owned
// by the Game; the race, the course and the dialogs around a run read and
// write it through runState().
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

  // Back to the values a fresh run starts from.
  void reset() { *this = RunState{}; }
};

// The run state of the Game in use.
RunState& runState();
