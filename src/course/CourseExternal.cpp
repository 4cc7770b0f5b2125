#include "course/CourseExternal.h"

#include "core/GoldModeInfo.h"
#include "progress/SaveData.h"

CourseExternal readCourseExternal() {
  CourseExternal e;
  e.skillNo = SaveData::getSkillNo();
  if (SaveData::isExtraGoldMode()) {
    e.goldPotImageId = GoldModeInfo::EXTRA_LEVEL_INFO.imageId;
  } else {
    const int level = SaveData::getGoldModeLevel();
    const size_t row = static_cast<size_t>(level >= 1 && level <= 9 ? level - 1 : 0);
    e.goldPotImageId = GoldModeInfo::LEVEL_INFO_TABLE[row].imageId;
  }
  return e;
}

std::string commentatorPlayerName() {
  return SaveData::getPlayerName();
}
