/*
 * Builds a list of image names, some literal and some numbered, and asks the engine for the size
 * of each; a throw from that call fails the test for that name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/render/Display.h"

namespace {

// Both ends count: ("back_", 18, 40) gives 23 names. The tail follows the number, so "_1.png"
// yields "item_db_gold1_1.png". A start above the end gives an empty list.
std::vector<std::string> numbered(const std::string& stem, int from, int to, const std::string& tail = ".png") {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(stem + std::to_string(i) + tail);
  return v;
}

// Every picture the course may ask for is drawn by the asset generator.
TEST(CourseArt, EveryCourseImageExists) {
  engine::initForTests(30);
  engine::setAssetRoot(PEDALRUSH_BUILD_DIR);
  std::vector<std::string> names = {"ground_grass.png", "ground_grass2.png", "item_score.png",    "crow.png",
                                    "crow2.png",        "rockfall.png",      "gimmick_sun.png",   "item_propeller.png",
                                    "item_motor.png",   "item_cave.png",     "item_rockfall.png", "item_db.png"};
  for (const auto& group :
       {numbered("gimmick_jumpramp_", 1, 4), numbered("gimmick_cannon_", 1, 8), numbered("gimmick_bridge_", 1, 6),
        numbered("gimmick_bridgebom_", 1, 6), numbered("eff_trap_", 1, 6), numbered("item_db_lot", 1, 3),
        numbered("item_db_ex", 1, 4), numbered("item_db_gold", 1, 10, "_1.png"), numbered("back_", 1, 10),
        numbered("back_", 18, 40), numbered("back_dark_", 1, 3), numbered("back_colorful_", 1, 3)})
    names.insert(names.end(), group.begin(), group.end());
  // A failed expectation does not stop the loop, so one run reports each bad name.
  for (const auto& n : names) EXPECT_NO_THROW(engine::imageSize("images/" + n)) << n;
  engine::resetForTests();
}

}  // namespace
