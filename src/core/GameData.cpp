/*
 * Holds the one shared state of the run in play and resets it; the daily starts build on that
 * reset and then mark the run.
 */
#include "core/GameData.h"

#include "core/DailySeed.h"

GameMode GameData::gameMode = GameMode::Normal;
std::string GameData::dbImage = "item_db.png";
int GameData::scoreDistance = 0;
int GameData::itemConnectGetNum = 0;
int GameData::superDropNum = 0;
int GameData::superDropCnt = 0;
int GameData::goldDamage = 0;
int GameData::continueCount = 0;
bool GameData::isFreeLife = false;
bool GameData::isDaily = false;
uint64_t GameData::raceSeed = 0;
std::string GameData::dailyDate;

// A field left out here would carry its value over into the next run.
void GameData::init() {
  gameMode = GameMode::Normal;
  dbImage = "item_db.png";
  scoreDistance = 0;
  itemConnectGetNum = 0;
  superDropNum = 0;
  superDropCnt = 0;
  goldDamage = 0;
  continueCount = 0;
  isFreeLife = false;
  isDaily = false;
  raceSeed = 0;
  dailyDate.clear();
}

void GameData::initDaily(const std::string& date, uint64_t seed) {
  // Has to come first, since it clears the three fields set below.
  init();
  isDaily = true;
  raceSeed = seed;
  dailyDate = date;
}

void GameData::initToday(int64_t now) {
  const std::string date = DailySeed::utcDate(now);
  initDaily(date, DailySeed::seedFor(date));
}
