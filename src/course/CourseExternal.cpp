/*
 * Fetches the held skill, pot image and player name, so callers need not include the progress
 * headers.
 */
#include "course/CourseExternal.h"

#include "progress/GoldPot.h"
#include "progress/RaceRules.h"
#include "progress/SaveData.h"

CourseExternal readCourseExternal() {
  CourseExternal e;
  e.skillNo = RaceRules::skillNo();
  e.goldPotImageId = GoldPot::currentImageId();
  return e;
}

std::string commentatorPlayerName() {
  return SaveData::getPlayerName();
}
