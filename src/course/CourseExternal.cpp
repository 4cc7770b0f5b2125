#include "course/CourseExternal.h"

#include "ui/MultiLanguage.h"

// Until the save data is in the tree the course runs with no skill, the
// first gold pot and the default player name.
CourseExternal readCourseExternal() { return {}; }
std::string commentatorPlayerName() { return MultiLanguage::get("player_name"); }
