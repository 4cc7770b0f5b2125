/*
 * Sets one environment variable and clears two others, then checks that the getters follow the
 * environment and fall back to a default for the unset ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "services/Confidential.h"

namespace {

TEST(ConfidentialTest, CredentialsComeFromSettingsAndDefaultToEmpty) {
  ::setenv("PEDALRUSH_TWITTER_CONSUMER_KEY", "key-from-setting", 1);
  ::unsetenv("PEDALRUSH_TWITTER_CONSUMER_SECRET");
  ::unsetenv("PEDALRUSH_FACEBOOK_APP_ID");
  EXPECT_EQ(Confidential::TWITTER_CONSUMER_KEY(), "key-from-setting");
  EXPECT_EQ(Confidential::TWITTER_CONSUMER_SECRET(), "");
  EXPECT_EQ(Confidential::FACEBOOK_APP_ID(), "");
}

}  // namespace
