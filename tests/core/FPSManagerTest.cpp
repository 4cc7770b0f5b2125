/*
 * Checks how the saved frame rate in fps.txt is read, created and switched, on a real file in a
 * temporary directory. The fixture starts the engine at 60, points its documents directory at an
 * empty folder and removes that folder afterwards. Tests write the file first and then call init,
 * because the reported rate comes from that call and stays put until the next one, even after
 * changeFPS has rewritten the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/FPSManager.h"
#include "engine/Runtime.h"
#include "engine/platform/Platform.h"

namespace {

namespace fs = std::filesystem;

class FPSManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::initForTests(60);
    // The test name and process id make the folder unique, so tests running side by side in
    // several processes do not overwrite each other's file.
    dir_ = fs::temp_directory_path() /
           ("pedalrush_fps_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::setDocumentsDir(dir_.string());
  }
  void TearDown() override {
    // Some tests switch the platform, so it is put back here for the next one.
    engine::setPlatform(engine::PlatformKind::Desktop);
    engine::resetForTests();
    fs::remove_all(dir_);
  }
  std::string path() const { return engine::documentsPath("fps.txt"); }
  // The assertion ends only this helper on failure, not the calling test, though the failure is
  // still recorded.
  void write(const std::string& s) const { ASSERT_TRUE(engine::writeFileAtomic(path(), s)); }
  std::optional<std::string> read() const { return engine::readFile(path()); }
  fs::path dir_;
};

TEST_F(FPSManagerTest, MissingFileIsCreatedWithSixty) {
  ASSERT_FALSE(engine::fileExists(path()));
  FPSManager::init();
  EXPECT_TRUE(FPSManager::canChangeFPS());
  EXPECT_EQ(FPSManager::getCurrentFPS(), 60);
  EXPECT_EQ(read(), "60");
}

TEST_F(FPSManagerTest, FileContentGivesTheCurrentRateAndChangeWritesTheOther) {
  struct Case {
    std::string content;
    std::optional<int> current;
    std::string afterChange;
  };
  // The match is exact: "30" followed by a newline counts as unset. Only a current rate of 60
  // makes the change write 30; 30 and every unset case write 60.
  const Case cases[] = {
      {"30", 30, "60"},         {"60", 60, "30"},           {"30\n", std::nullopt, "60"},
      {"", std::nullopt, "60"}, {"45", std::nullopt, "60"},
  };
  for (const Case& c : cases) {
    write(c.content);
    FPSManager::init();
    EXPECT_EQ(FPSManager::getCurrentFPS(), c.current) << c.content;
    EXPECT_EQ(read(), c.content) << "init must not rewrite an existing file";
    FPSManager::changeFPS();
    EXPECT_EQ(read(), c.afterChange) << c.content;
    // The rate in force changes only at the next launch.
    EXPECT_EQ(FPSManager::getCurrentFPS(), c.current) << c.content;
  }
}

// The launch reads the same file: a rate init reports is the rate the game
// starts at, and anything unset starts at 60.
TEST_F(FPSManagerTest, AgreesWithTheLaunchRead) {
  for (const char* content : {"30", "60", "30\n", "", "x60"}) {
    write(content);
    FPSManager::init();
    EXPECT_EQ(engine::frameRateFromFile(path()), FPSManager::getCurrentFPS().value_or(60)) << content;
  }
}

TEST_F(FPSManagerTest, AndroidMayChange) {
  engine::setPlatform(engine::PlatformKind::Android);
  FPSManager::init();
  EXPECT_TRUE(FPSManager::canChangeFPS());
  EXPECT_EQ(read(), "60");
}

TEST_F(FPSManagerTest, IOSNeverTouchesTheFile) {
  engine::setPlatform(engine::PlatformKind::IOS);
  FPSManager::init();
  EXPECT_FALSE(FPSManager::canChangeFPS());
  EXPECT_EQ(FPSManager::getCurrentFPS(), 60);
  EXPECT_FALSE(engine::fileExists(path()));
  FPSManager::changeFPS();
  EXPECT_FALSE(engine::fileExists(path()));

  // Even an existing file is ignored on this platform: it holds 30, yet the rate is 60 and
  // changeFPS leaves the 30 in place.
  write("30");
  FPSManager::init();
  EXPECT_EQ(FPSManager::getCurrentFPS(), 60);
  FPSManager::changeFPS();
  EXPECT_EQ(read(), "30");
}

}  // namespace
