#pragma once
// Shared set-up for tests that build display objects: an engine without a
// window at 60 fps, assets from the build directory, and frame helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Display.h"
#include "ui/Dialog.h"
#include "ui/ModalStack.h"

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::initForTests(60);
    engine::setAssetRoot(PEDALRUSH_BUILD_DIR);
    // A private documents folder: nothing a test writes reaches the real one.
    docs_ = std::filesystem::temp_directory_path() /
            ("pedalrush_ui_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(docs_);
    std::filesystem::create_directories(docs_);
    engine::setDocumentsDir(docs_.string());
    engine::setTempDir(docs_.string());
  }
  void TearDown() override {
    engine::resetForTests();
    std::filesystem::remove_all(docs_);
  }
  std::filesystem::path docs_;

  static void frames(int n) {
    for (int i = 0; i < n; ++i) engine::runLogicFrame();
  }
  // Frames covering at least ms of logic time.
  static void runMs(double ms) {
    const double end = engine::nowMs() + ms;
    while (engine::nowMs() < end) engine::runLogicFrame();
  }
  // True when every named image has been generated into the build.
  static bool haveImages(std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (!engine::fileExists(std::string(PEDALRUSH_BUILD_DIR) + "/images/" + n)) return false;
    return true;
  }
  static void tap(float x, float y) {
    engine::dispatchTouch(engine::TouchPhase::Began, x, y);
    engine::dispatchTouch(engine::TouchPhase::Ended, x, y);
  }
};

#define REQUIRE_IMAGES(...)                                                           \
  do {                                                                                \
    if (!haveImages({__VA_ARGS__})) GTEST_SKIP() << "generated images not built yet"; \
  } while (0)
