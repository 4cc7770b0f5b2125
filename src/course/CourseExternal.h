#pragma once
// What the course and the commentator read from the rest of the game: the
// skill held for this run, the gold pot in use and the player's name.
#include <string>

struct CourseExternal {
  int skillNo = 0;
  int goldPotImageId = 1;
};
CourseExternal readCourseExternal();
std::string commentatorPlayerName();
