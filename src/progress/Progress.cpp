/*
 * Applies the game's gains and costs to SaveData: an operation reads the stored values, works out
 * the new ones, sets them and then saves. Lives and life time change together: a life time of 0
 * means no refill interval is running, so reaching a full set clears it and spendLife() starts it
 * again. recordRun() is the largest operation and calls spendLife(false), so that its own save at
 * the end covers the life too.
 */
#include "progress/Progress.h"

#include <algorithm>

#include "core/ChallengeList.h"
#include "core/GameConst.h"
#include "core/GoldModeInfo.h"
#include "engine/platform/Platform.h"
#include "progress/Saturate.h"

namespace {

// The next challenge's target: a little above the score that beat the last.
// Split so a score near the top of the range cannot overflow the product.
int64_t nextTarget(int64_t target, int64_t score) {
  // Above 500000 the step is a flat 50000 to 100000 instead of a percentage.
  if (target > 500000) return saturate::add64(score, engine::random(50000, 100000));
  const int64_t percent = engine::random(5, 10);
  const int64_t s = std::max<int64_t>(score, 0);
  // Whole hundreds and the remainder are scaled apart: 12345 at 7% adds 123 * 7 + 45 * 7 / 100 =
  // 861 + 3, giving 13209.
  return saturate::add64(score, s / 100 * percent + s % 100 * percent / 100);
}

}  // namespace

Progress::Progress() = default;
Progress::~Progress() = default;

RunRecord Progress::recordRun(const RunTotals& run) {
  using namespace GameConst;
  RunRecord r;
  r.score = run.score;
  r.distance = run.distance;
  // Decided before the best score is overwritten below; equalling the best does not count.
  r.newBest = run.score > SaveData::getBestScore();

  // A run below CHARITY_SOCRE costs no life. lifeSpent also stays false when none was held.
  if (run.score >= CHARITY_SOCRE && !run.freeLife) r.lifeSpent = spendLife(false);

  // The index counts from 1 and wraps back to 1 after the table's last entry.
  int modeIndex = SaveData::getGameModeIndex() + 1;
  if (modeIndex > static_cast<int>(GAME_MODE_TABLE.size())) modeIndex = 1;
  SaveData::setGameModeIndex(modeIndex);

  const int64_t target = SaveData::getChallengeTargetScore();
  if (target < run.score) {
    r.challengeBeaten = true;
    r.oldChallenge = SaveData::getChallengeNo();
    r.newChallenge = r.oldChallenge >= ChallengeList::size() ? 1 : r.oldChallenge + 1;
    SaveData::setChallengeNo(r.newChallenge);
    SaveData::setChallengeTargetScore(nextTarget(target, run.score));
  }

  if (r.newBest) SaveData::setBestScore(run.score);
  // A held skill lasts for one run.
  SaveData::setSkillNo(0);
  SaveData::setTotalDistance(saturate::add64(SaveData::getTotalDistance(), std::max(run.distance, 0)));
  const int gems = std::max(run.bigGems, 0);
  SaveData::setLotGemNum(saturate::add(SaveData::getLotGemNum(), gems));
  SaveData::setAllLotGemNum(saturate::add(SaveData::getAllLotGemNum(), gems));

  if (run.mode == GameMode::Gold && run.gold) {
    const RunTotals::Gold& gold = *run.gold;
    if (gold.isBroken) {
      if (gold.prizeType == "costume") {
        SaveData::setEnabledCostume(gold.prizeValue, true);
        SaveData::setNewCostumeFlg(true);
      } else if (gold.prizeType == "life") {
        // The prize may lift lives above MAX_LIFE_NUM. It comes after the spend above, so it can
        // stop an interval that spend has just started.
        const int lives = saturate::add(SaveData::getLife(), gold.prizeValue);
        SaveData::setLife(lives);
        if (lives >= MAX_LIFE_NUM) SaveData::setLifeTime(0);
      } else if (gold.prizeType == "gem") {
        // Prize gems can be spent on the lottery but do not enter the all-time total.
        SaveData::setLotGemNum(saturate::add(SaveData::getLotGemNum(), gold.prizeValue));
      }
      SaveData::setGoldDamage(0);
      const int levels = static_cast<int>(GoldModeInfo::LEVEL_INFO_TABLE.size());
      int level = saturate::add(SaveData::getGoldModeLevel(), 1);
      // With nine levels, breaking the ninth gives 10: the extra pot turns on and the stored level
      // stays 9. Breaking the extra pot gives 10 again, so it remains.
      SaveData::setExtraGoldMode(level > levels);
      SaveData::setGoldModeLevel(std::min(level, levels));
    } else {
      // Damage to an unbroken pot carries over to later runs.
      SaveData::setGoldDamage(saturate::add(SaveData::getGoldDamage(), std::max(run.goldDamage, 0)));
    }
  }

  SaveData::save();
  return r;
}

void Progress::addGems(int n, bool towardTotal) {
  SaveData::setLotGemNum(saturate::add(SaveData::getLotGemNum(), n));
  if (towardTotal) SaveData::setAllLotGemNum(saturate::add(SaveData::getAllLotGemNum(), n));
  SaveData::save();
}

void Progress::grantLives(int n) {
  const int lives = saturate::add(SaveData::getLife(), n);
  SaveData::setLife(lives);
  if (lives >= GameConst::MAX_LIFE_NUM) SaveData::setLifeTime(0);
  SaveData::save();
}

void Progress::fillLives() {
  if (SaveData::getLife() >= GameConst::MAX_LIFE_NUM) return;
  SaveData::setLife(GameConst::MAX_LIFE_NUM);
  SaveData::setLifeTime(0);
  SaveData::save();
}

void Progress::setVibration(bool on) {
  if (SaveData::isVibrationOn() == on) return;
  SaveData::setVibrationFlg(on);
  SaveData::save();
}

bool Progress::spendLife(bool write) {
  const int lives = SaveData::getLife();
  if (lives <= 0) return false;
  SaveData::setLife(lives - 1);
  // The interval starts when a life is spent from a full set (and is
  // mended here if a damaged save had lost it).
  if (lives - 1 < GameConst::MAX_LIFE_NUM && SaveData::getLifeTime() == 0) SaveData::setLifeTime(engine::now());
  if (write) SaveData::save();
  return true;
}

int Progress::spendDraw(int skill, int repairSkill, int fullLives) {
  int added = 0;
  if (skill == repairSkill) {
    // Counted before the lives are set. With fullLives 5, holding 3 returns 2, while holding 7
    // returns 0 and keeps the 7.
    added = std::max(fullLives - SaveData::getLife(), 0);
    SaveData::setLife(std::max(fullLives, SaveData::getLife()));
    SaveData::setLifeTime(0);
    SaveData::setSkillNo(0);
  } else {
    SaveData::setSkillNo(skill);
  }
  SaveData::setLotGemNum(std::max(saturate::add(SaveData::getLotGemNum(), -GameConst::NEED_LOT_GEM_NUM), 0));
  SaveData::save();
  return added;
}

int Progress::countDraw() {
  const int draws = saturate::add(SaveData::getTotalGachaCount(), 1);
  SaveData::setTotalGachaCount(draws);
  SaveData::save();
  return draws;
}
