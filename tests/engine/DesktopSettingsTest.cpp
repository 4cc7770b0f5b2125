// The desktop's own settings file: what it keeps, and what a damaged one gives.
#include <gtest/gtest.h>

#include "EngineTestUtil.h"
#include "engine/platform/DesktopSettings.h"
#include "engine/platform/Platform.h"

using namespace engine;

namespace {

class DesktopSettingsTest : public enginetest::EngineTest {};

TEST_F(DesktopSettingsTest, KeepsTheFullscreenChoiceBesideTheSaveAndShrugsOffAnythingElse) {
  const std::string path = desktopSettingsPath();
  EXPECT_EQ(path, documentsPath("desktop.json"));
  EXPECT_FALSE(loadDesktopSettings(path).fullscreen);  // no file yet
  ASSERT_TRUE(saveDesktopSettings(path, DesktopSettings{true, ""}));
  EXPECT_TRUE(loadDesktopSettings(path).fullscreen);
  // Saving false over true matters: a missing file also reads as false, but here the old true must
  // really be replaced.
  ASSERT_TRUE(saveDesktopSettings(path, DesktopSettings{false, ""}));
  EXPECT_FALSE(loadDesktopSettings(path).fullscreen);
  // The contents are empty, cut short, an array instead of an object, a string instead of a
  // boolean, and bytes that are not valid UTF-8. Each must load as the default, false.
  for (const char* bad : {"", "{\"fullscreen\":", "[true]", "{\"fullscreen\":\"yes\"}", "\xff\xfe"}) {
    ASSERT_TRUE(writeFileAtomic(path, bad));
    EXPECT_FALSE(loadDesktopSettings(path).fullscreen) << bad;
  }
}

TEST_F(DesktopSettingsTest, KeepsTheOnlineBoardsAddressAndDropsAWrongOne) {
  const std::string path = desktopSettingsPath();
  ASSERT_TRUE(saveDesktopSettings(path, DesktopSettings{true, "http://127.0.0.1:8088"}));
  EXPECT_EQ(loadDesktopSettings(path).server, "http://127.0.0.1:8088");
  EXPECT_TRUE(loadDesktopSettings(path).fullscreen);
  // One value has the wrong type and the other is 600 characters long; both load as an empty
  // address instead of being kept or shortened.
  for (const std::string& bad : {std::string("{\"server\":5}"), "{\"server\":\"" + std::string(600, 'x') + "\"}"}) {
    ASSERT_TRUE(writeFileAtomic(path, bad));
    // Cut to 40 characters so that the long case does not flood the failure message.
    EXPECT_EQ(loadDesktopSettings(path).server, "") << bad.substr(0, 40);
  }
}

}  // namespace
