#include "course/CourseExternal.h"

#include "progress/GoldPot.h"
#include "progress/SaveData.h"

CourseExternal readCourseExternal() {
  CourseExternal e;
  e.skillNo = SaveData::getSkillNo();
  e.goldPotImageId = GoldPot::currentImageId();
  return e;
}

std::string commentatorPlayerName() {
  return SaveData::getPlayerName();
}
