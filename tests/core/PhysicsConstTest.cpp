/*
 * Checks the collision filters against a full list of the pairs that may touch. Each of the seven
 * filters is paired with every one, itself included and in both orders, so a changed category or
 * mask bit that adds or removes a contact shows up by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/PhysicsConst.h"

namespace {

// Contact needs consent from both sides: one mask that leaves out the other's category is enough
// to prevent it.
bool touch(const engine::physics::Filter& a, const engine::physics::Filter& b) {
  return (a.mask & b.category) != 0 && (b.mask & a.category) != 0;
}

TEST(PhysicsConstTest, OnlyTheIntendedPairsTouch) {
  using namespace PhysicsConst;
  struct Named {
    const char* name;
    engine::physics::Filter f;
  };
  const Named all[] = {
      {"none", NONE_FILTER},   {"course", NORMAL_FILTER},  {"player", PLAYER_FILTER},        {"rival", ENEMY_FILTER},
      {"probe", JUDGE_FILTER}, {"gem", SCORE_ITEM_FILTER}, {"fallingGem", FALL_SCORE_FILTER}};
  const std::string touching[] = {
      "course-course", "course-player", "course-rival",      "course-probe", "course-fallingGem",
      "player-rival",  "player-gem",    "player-fallingGem", "rival-rival",
  };
  // Each pair is listed once, so both orders are tried: "player-course" matches through
  // "course-player".
  auto expected = [&](const std::string& a, const std::string& b) {
    for (const std::string& t : touching)
      if (t == a + "-" + b || t == b + "-" + a) return true;
    return false;
  };
  for (const Named& a : all)
    for (const Named& b : all) EXPECT_EQ(touch(a.f, b.f), expected(a.name, b.name)) << a.name << " with " << b.name;
  // The riders' visual groups share the course's category and still touch nothing.
  EXPECT_EQ(NONE_FILTER.category, NORMAL_FILTER.category);
}

}  // namespace
