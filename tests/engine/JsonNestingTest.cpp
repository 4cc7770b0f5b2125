/*
 * Pins down a depth check on JSON text: brackets count only outside strings, and the deepest level
 * reached, not the number of brackets, is held against an inclusive limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/JsonNesting.h"

namespace {

struct Case {
  const char* name;
  std::string text;
  int limit;
  bool within;
};

TEST(JsonNesting, CountsArraysAndObjectsOutsideStrings) {
  // Closers with nothing open leave the depth at zero, not below: after five of them, three
  // openers still reach 3 and break the limit of 2.
  const Case cases[] = {
      {"flat scalar", "42", 0, true},
      {"one object at limit 1", R"({"a":1})", 1, true},
      {"one object at limit 0", R"({"a":1})", 0, false},
      {"siblings do not add up", R"([[1],[2],[3]])", 2, true},
      {"three deep past 2", R"({"a":[{"b":1}]})", 2, false},
      {"three deep at 3", R"({"a":[{"b":1}]})", 3, true},
      {"brackets in a string", R"({"a":"[[[[{{{{"})", 1, true},
      {"escaped quote keeps the string open", R"({"a":"\"[[[["})", 1, true},
      {"escaped backslash closes it", R"({"a":"\\",  "b":[[1]]})", 2, false},
      {"stray closers buy no room", "]]]]][[[", 2, false},
      {"deep after a string", R"(["x]]]]", [[[1]]]])", 3, false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::jsonNestsAtMost(c.text, c.limit), c.within) << c.name;
}

// The 65th opener settles the answer.
TEST(JsonNesting, StopsOnAHugeDeepText) {
  const std::string deep(10'000'000, '[');
  EXPECT_FALSE(engine::jsonNestsAtMost(deep, 64));
  EXPECT_TRUE(engine::jsonNestsAtMost(std::string(64, '[') + std::string(64, ']'), 64));
}

}  // namespace
