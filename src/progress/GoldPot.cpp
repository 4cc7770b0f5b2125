/*
 * Looks up the current pot's values from the saved level and extra flag, keeping no state.
 */
#include "progress/GoldPot.h"

#include "core/GoldModeInfo.h"
#include "progress/SaveData.h"

namespace GoldPot {

int currentHp() {
  return GoldModeInfo::hpFor(SaveData::getGoldModeLevel(), SaveData::isExtraGoldMode());
}

int currentImageId() {
  return GoldModeInfo::imageIdFor(SaveData::getGoldModeLevel(), SaveData::isExtraGoldMode());
}

}  // namespace GoldPot
