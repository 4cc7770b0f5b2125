/*
 * Checks the process-wide secret settings: their initial values, then which background names are
 * accepted. The first two expectations need a process where no setter has run yet.
 */
#include <gtest/gtest.h>

#include "core/SecretMode.h"

namespace {

TEST(SecretModeTest, BackgroundModeTakesOnlyTheTrickNames) {
  EXPECT_EQ(SecretMode::getSecretBGMode(), "none");
  EXPECT_FALSE(SecretMode::isSecretSound());
  struct Case {
    const char* set;
    const char* got;
  };
  for (Case c : {Case{"dark", "dark"}, Case{"colorful", "colorful"}, Case{"none", "none"}, Case{"Dark", "none"},
                 Case{"", "none"}}) {
    // Starting from "dark" shows that a rejected name falls back to "none" instead of keeping the
    // previous mode. Matching is case-sensitive, so "Dark" is rejected.
    SecretMode::setSecretBGMode("dark");
    SecretMode::setSecretBGMode(c.set);
    EXPECT_EQ(SecretMode::getSecretBGMode(), c.got) << c.set;
  }
  SecretMode::setSecretSound(true);
  EXPECT_TRUE(SecretMode::isSecretSound());
}

}  // namespace
