/*
 * Looks up gold pots by level and turns damage into the crack stage that picks the image.
 */
#include "core/GoldModeInfo.h"

#include <algorithm>
#include <cmath>

namespace GoldModeInfo {

const LevelInfo& levelInfo(int level) {
  const int i = std::clamp(level, 1, static_cast<int>(LEVEL_INFO_TABLE.size())) - 1;
  return LEVEL_INFO_TABLE[i];
}

int hpFor(int level, bool extra) {
  return extra ? EXTRA_LEVEL_INFO.hp : levelInfo(level).hp;
}

int imageIdFor(int level, bool extra) {
  return extra ? EXTRA_LEVEL_INFO.imageId : levelInfo(level).imageId;
}

int stageFor(double damage, int hp) {
  // Written as !(damage > 0) so that NaN also gives stage 1.
  if (hp <= 0 || !(damage > 0)) return 1;
  // With hp 30 a step is 5: damage 12 gives floor(2.9) = 2, stage 3.
  const double steps = std::floor(damage / (hp / 6.0) + 0.5);
  return static_cast<int>(std::min(steps + 1.0, 6.0));
}

std::string potImage(int imageId, int stage) {
  return "item_db_gold" + std::to_string(imageId) + "_" + std::to_string(stage) + ".png";
}

}  // namespace GoldModeInfo
