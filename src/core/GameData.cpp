#include "core/GameData.h"

GameMode GameData::gameMode = GameMode::Normal;
std::string GameData::dbImage = "item_db.png";
int GameData::scoreDistance = 0;
int GameData::itemConnectGetNum = 0;
int GameData::superDropNum = 0;
int GameData::superDropCnt = 0;
int GameData::goldDamage = 0;
int GameData::continueCount = 0;
bool GameData::isFreeLife = false;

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
}
