#pragma once
// The game service of desktop and the browser, which have no platform one:
// the player is always signed in here; the two boards keep this device's
// best runs (top BOARD_SIZE each) and the achievements are remembered with
// their unlock time, each in a file of its own in the documents folder,
// written atomically like the save (in the browser that folder is kept in
// IndexedDB).
//
// A file that is not what we wrote (bad JSON, nested too deep, too large,
// wrong types, not a plain file) is moved aside, never opened when it is not
// a plain file, and rebuilt from what the save proves. The save itself is
// only read.
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "services/Achievements.h"

class LocalGameService {
 public:
  static constexpr const char* ACHIEVEMENTS_FILE = "achievements.json";
  static constexpr const char* BOARDS_FILE = "boards.json";
  static constexpr std::size_t BOARD_SIZE = 20;
  static constexpr std::size_t MAX_FILE_BYTES = 64 * 1024;
  static constexpr int MAX_NESTING = 4;
  static constexpr int FORMAT = 1;

  enum class Board { Score, Distance };
  // One run on a board. A row rebuilt from the save alone knows only its
  // score: its date is 0 and its distance UNKNOWN.
  static constexpr int64_t UNKNOWN = -1;
  struct Row {
    int64_t date = 0;  // seconds since the epoch
    int64_t distance = 0;
    int64_t score = 0;
    int costume = 1;
    bool operator==(const Row&) const = default;
  };
  // The places a run took on the boards (1 is the top, 0 none).
  struct Places {
    int score = 0;
    int distance = 0;
  };
  // What the last load found wrong, for the tests and the log.
  struct Repair {
    bool rebuilt = false;
    std::string reason;  // "json", "nesting", "size", "types", "not a file"
    std::string aside;   // where the old file went (empty when nothing was there)
  };
  using UnlockListener = std::function<void(const Achievements::Achievement&)>;

  // The files live in folder (the documents folder by default).
  explicit LocalGameService(std::string folder = {});

  // Reads both files (repairing as above), then unlocks whatever the save
  // and the distance board prove: an achievement reached before it could be
  // recorded is unlocked at this check.
  void load();
  const Repair& achievementsRepair() const { return achievementsRepair_; }
  const Repair& boardsRepair() const { return boardsRepair_; }

  // Records an unlock (the time from the wall clock) and tells the listener;
  // false for an unknown key or one unlocked already.
  bool unlock(const std::string& key);
  bool isUnlocked(const std::string& key) const { return unlocked_.count(key) != 0; }
  std::optional<int64_t> unlockedAt(const std::string& key) const;
  std::size_t unlockedCount() const { return unlocked_.size(); }
  // Unlocks each achievement the facts prove.
  void unlockProven(const Achievements::Facts& facts);
  void setUnlockListener(UnlockListener l) { listener_ = std::move(l); }

  // A finished run goes on both boards where it is good enough.
  Places submitRun(int64_t score, int64_t distance, int costume, int64_t date);
  const std::vector<Row>& board(Board b) const { return b == Board::Score ? score_ : distance_; }
  // The longest run on the distance board (0 for none).
  int64_t bestDistance() const;
  // The best score on the score board (0 for none).
  int64_t bestScore() const;

  std::string achievementsPath() const;
  std::string boardsPath() const;
  // Both files' contents as they are written.
  nlohmann::json achievementsJson() const;
  nlohmann::json boardsJson() const;

 private:
  void loadAchievements();
  void loadBoards();
  void rebuildBoardsFromSave();
  bool writeAchievements() const;
  bool writeBoards() const;

  std::string folder_;
  std::map<std::string, int64_t> unlocked_;  // key -> unlock time
  std::vector<std::string> order_;           // keys in the order they were unlocked
  std::vector<Row> score_, distance_;
  Repair achievementsRepair_, boardsRepair_;
  UnlockListener listener_;
};
