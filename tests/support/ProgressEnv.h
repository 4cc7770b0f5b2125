/*
 * Base for tests that need the save file, the clock or the platform under their control. Setting
 * up resets the engine first and then points it at a private directory, a fake clock and the
 * desktop platform with no bridge. Tearing down detaches the bridge, restores the platform, resets
 * the engine and only then deletes the directory.
 */
#pragma once
// A fresh documents folder, a fake wall clock at a chosen local time and
// clean process-wide progress state for each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "engine/platform/Platform.h"
#include "progress/SaveData.h"
#include "services/NativeBridge.h"

namespace testsupport {

class ProgressEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    engine::initForTests(60);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite name, test name and process id together keep test processes that run side by side out
    // of each other's folder.
    dir_ = fs::temp_directory_path() / ("pedalrush-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                                        std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::setDocumentsDir(dir_.string());
    engine::setTempDir(dir_.string());
    clock_ = std::make_shared<engine::FakeClock>();
    engine::setClock(clock_);
    setLocal(2026, 12, 22, 18, 30, 0);
    engine::setPlatform(engine::PlatformKind::Desktop);
    services::setBridge(nullptr);
  }
  void TearDown() override {
    services::setBridge(nullptr);
    engine::setPlatform(engine::PlatformKind::Desktop);
    engine::resetForTests();
    // With an error code, remove_all() reports a failed delete there instead of throwing out of
    // the tear-down.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void setLocal(int y, int mo, int d, int h, int mi, int s) { clock_->set(engine::makeLocalTime(y, mo, d, h, mi, s)); }
  int64_t now() const { return clock_->now(); }
  std::string savePath() const { return (dir_ / SaveData::FILE_NAME).string(); }
  const std::filesystem::path& dir() const { return dir_; }

  std::shared_ptr<engine::FakeClock> clock_;

 private:
  std::filesystem::path dir_;
};

}  // namespace testsupport
