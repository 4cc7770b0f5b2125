#pragma once
// The twelve lottery skills. The held skill ("skill_no" of the save data,
// 0 for none) is compared with these numbers by the race, riders and course.
#include <string>

namespace SkillList {

inline constexpr int HIGHER_JUMPS = 1;
inline constexpr int LONGER_MAGIC_POT = 2;
inline constexpr int BIGGER_LIGHTS = 3;
inline constexpr int NO_MORE_LUCIFER = 4;
inline constexpr int BIKE_REPAIR = 5;
inline constexpr int WEIRDER_MAGIC_POT_1 = 6;
inline constexpr int WEIRDER_MAGIC_POT_2 = 7;
inline constexpr int WEIRDER_MAGIC_POT_3 = 8;
inline constexpr int UGLIER_BIRDS = 9;
inline constexpr int UGLIER_CANNONS = 10;
inline constexpr int WEIRDER_CAVE = 11;
inline constexpr int BIG_GEM_BONUS = 12;

struct Skill {
  int number = 0;
  std::string name;       // text of "lot_name_N"
  std::string explain;    // text of "lot_explain_N", may span lines
  int effect = 0;         // 1 a prize worth congratulating, 0 a dud
  std::string image;      // file in the image folder
  bool drawable = false;  // drawn by the lottery (the repair only below 7 lives)
};

// The magic pot a held skill puts in every pot's place ("item_db_lot1.png"
// and on for the three weirder pots), or empty when the skill changes no pot.
std::string potImageFor(int skillNo);

int size();  // 12
// The record of skill n (1 to 12); any other number gives an empty record
// with number 0, the "no skill" record.
Skill getData(int n);

}  // namespace SkillList
