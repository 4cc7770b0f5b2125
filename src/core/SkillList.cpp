/*
 * Joins a fixed table with looked-up texts into a skill's record, and separately picks the pot
 * image a skill brings.
 */
#include "core/SkillList.h"

#include <array>

#include "core/MultiLanguage.h"

namespace SkillList {
namespace {

struct Row {
  int effect;
  const char* image;
  bool drawable;
};
// A row's position is its skill number less one, so inserting a row anywhere but at the end
// renumbers the skills after it.
constexpr std::array<Row, 12> kRows = {{
    {1, "lot_01.png", true},   // HIGHER_JUMPS
    {1, "lot_02.png", true},   // LONGER_MAGIC_POT
    {1, "lot_03.png", true},   // BIGGER_LIGHTS
    {1, "lot_04.png", true},   // NO_MORE_LUCIFER
    {1, "lot_05.png", true},   // BIKE_REPAIR
    {0, "lot_00.png", false},  // WEIRDER_MAGIC_POT_1
    {0, "lot_00.png", false},  // WEIRDER_MAGIC_POT_2
    {0, "lot_00.png", false},  // WEIRDER_MAGIC_POT_3
    {0, "lot_00.png", true},   // UGLIER_BIRDS
    {0, "lot_00.png", false},  // UGLIER_CANNONS
    {0, "lot_00.png", false},  // WEIRDER_CAVE
    {1, "lot_06.png", true},   // BIG_GEM_BONUS
}};

}  // namespace

int size() {
  return static_cast<int>(kRows.size());
}

Skill getData(int n) {
  Skill s;
  // Guards the index below: 0 would read before the table, while 12 reads the last row, index 11.
  if (n < 1 || n > size()) return s;
  const Row& r = kRows[n - 1];
  s.number = n;
  s.name = MultiLanguage::get("lot_name_" + std::to_string(n));
  s.explain = MultiLanguage::get("lot_explain_" + std::to_string(n));
  s.effect = r.effect;
  s.image = r.image;
  s.drawable = r.drawable;
  return s;
}

// Separate from Row::image: skill 6 has lot_00.png there but item_db_lot1.png here.
std::string potImageFor(int skillNo) {
  switch (skillNo) {
    case WEIRDER_MAGIC_POT_1:
      return "item_db_lot1.png";
    case WEIRDER_MAGIC_POT_2:
      return "item_db_lot2.png";
    case WEIRDER_MAGIC_POT_3:
      return "item_db_lot3.png";
    default:
      return {};
  }
}

}  // namespace SkillList
