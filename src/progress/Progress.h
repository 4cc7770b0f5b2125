#pragma once
// The player's progress: the save in memory, the play-session clock and the
// life timer, owned by the Game and bound while it lives. Changes that add or
// spend go through the operations below: each saturates every counter it
// touches and writes the save once. The read side, and the few plain
// settings, stay in SaveData's named getters and setters.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/Binding.h"
#include "core/GameMode.h"
#include "core/Registries.h"
#include "progress/LifeTimer.h"
#include "progress/SaveData.h"

// A finished run, as the race end hands it over.
struct RunTotals {
  long long score = 0;
  int distance = 0;
  int bigGems = 0;     // big gems picked up in the run
  int goldDamage = 0;  // damage done to the gold pot in the run
  GameMode mode = GameMode::Normal;
  bool freeLife = false;  // a retried gold run spends no life
  // What the gold damage dialog decided (gold mode only).
  struct Gold {
    bool isBroken = false;
    std::string prizeType;  // "costume", "life" or "gem"
    int prizeValue = 0;
  };
  std::optional<Gold> gold;
};

// What recording a run decided, for the dialogs that follow.
struct RunRecord {
  long long score = 0;
  int distance = 0;
  bool newBest = false;
  bool lifeSpent = false;
  bool challengeBeaten = false;
  int oldChallenge = 0;
  int newChallenge = 0;
};

class Progress {
 public:
  Progress();
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Records a finished run against the save and the challenge, in the fixed
  // order, with exactly one write.
  RunRecord recordRun(const RunTotals& run);
  // Gems for the lottery; towardTotal also counts them in the all-time total.
  void addGems(int n, bool towardTotal);
  // Lives given (a bonus, a repair, the hidden life); a full set stops the
  // refill interval.
  void grantLives(int n);
  // Tops the lives up to a full set (the Sunday party).
  void fillLives();
  // One life spent (none at 0); the refill interval starts from a full set.
  // write false leaves the write to the caller's own.
  bool spendLife(bool write = true);
  // The lottery's price and what it drew: a bike repair fills the lives
  // (returning how many came), any other skill is held for the next run.
  int spendDraw(int skill, int repairSkill, int fullLives);
  // Counts a lottery draw; returns the new total.
  int countDraw();
  // The jump's vibration on or off, written at once.
  void setVibration(bool on);

  // ---- what the modules of this layer keep (not for other callers) ----
  struct Save {
    nlohmann::json root = nlohmann::json::object();
    SaveData::FileWriter writer;
  } save;
  struct Session {
    bool started = false;
    bool foreground = false;
    int64_t periodStart = 0;
  } session;
  struct Lives {
    std::unique_ptr<TimerManager> timers;
    LifeTimer::Listener listener;
    int refilled = 0;
  } lives;
};

using ProgressBinding = Binding<Progress>;
inline Progress& progress() {
  return ProgressBinding::current();
}
