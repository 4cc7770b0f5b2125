/*
 * Supplies the numbers behind the gold dialogs: a snapshot of the pot in play, the damage to show
 * after each hit, and the prize for breaking it. It reads the save but writes nothing back.
 */
#include "meta/GoldPotRules.h"

#include "core/GameConst.h"
#include "core/GoldModeInfo.h"
#include "engine/platform/Platform.h"
#include "progress/GoldPot.h"
#include "progress/SaveData.h"

namespace GoldPot {

Pot current() {
  Pot p;
  p.extra = SaveData::isExtraGoldMode();
  p.level = SaveData::getGoldModeLevel();
  p.hp = currentHp();
  p.imageId = currentImageId();
  return p;
}

std::vector<double> hitSequence(int savedDamage, int runDamage, int hp) {
  std::vector<double> shown;
  for (int i = 1; i <= HITS; ++i) {
    // With 7 saved, 10 from the run and hp 12, the steps are 9, 11 and then 13, which is stored as
    // 12 and ends the list. The last step adds whole numbers, so no rounding creeps into the
    // total.
    double d = i == HITS ? savedDamage + runDamage : savedDamage + runDamage * static_cast<double>(i) / HITS;
    if (d >= hp) {
      shown.push_back(hp);
      break;
    }
    shown.push_back(d);
  }
  return shown;
}

Result prizeFor(const Pot& pot) {
  Result r;
  r.isBroken = true;
  if (pot.extra) {
    const auto& table = GoldModeInfo::EXTRA_LEVEL_PRIZE_TABLE;
    // The highest index is size - 1, the last row.
    const auto& e = table[static_cast<size_t>(engine::random(0, static_cast<int64_t>(table.size()) - 1))];
    r.prizeType = std::string(e.type);
    r.prizeValue = e.value;
  } else {
    const GoldModeInfo::LevelInfo& row = GoldModeInfo::levelInfo(pot.level);
    r.prizeType = std::string(row.prizeType);
    r.prizeValue = row.prizeValue;
  }
  return r;
}

}  // namespace GoldPot
