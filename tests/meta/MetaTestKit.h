#pragma once
// Shared set-up for the meta game's screens: fresh progress on a fake clock,
// the text-driven tables, a recording mixer, a layer on the stage to open
// screens in, and taps through the touch path.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/ChallengeList.h"
#include "core/RunState.h"
#include "core/SecretMode.h"
#include "core/SkillList.h"
#include "core/SystemUtility.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/platform/Alert.h"
#include "engine/render/Display.h"
#include "meta/MainMenu.h"
#include "progress/LifeTimer.h"
#include "support/FakeMixer.h"
#include "support/ProgressEnv.h"
#include "ui/AudioManager.h"
#include "ui/Dialog.h"
#include "ui/DrawUtility.h"
#include "ui/ModalStack.h"

namespace metatest {

inline bool haveAssets() {
  return engine::fileExists(std::string(PEDALRUSH_BUILD_DIR) + "/images/frame_heart.png") &&
         engine::fileExists(std::string(PEDALRUSH_BUILD_DIR) + "/images/challenge_25.png");
}

class MetaTest : public testsupport::ProgressEnv {
 protected:
  void SetUp() override {
    ProgressEnv::SetUp();
    if (!haveAssets()) GTEST_SKIP() << "the generated images are not built";
    SaveData::init();
    // Today's announcement of the next party is out of the way; the tests
    // of the announcements clear this themselves.
    SaveData::setShownPreEventDialogFlg(true);
    runState().reset();
    SecretMode::setSecretSound(false);
    SecretMode::setSecretBGMode("none");
    mixer = std::make_shared<testsupport::FakeMixer>();
    AudioManager::setBackend(mixer);
    AudioManager::init();
    layer = engine::newGroup(&engine::stage());
  }
  void TearDown() override {
    MainMenu::dismiss();
    engine::Alert::cancelAll();
    LifeTimer::setEventListener({});
    ProgressEnv::TearDown();
  }

  static void frames(int n) {
    for (int i = 0; i < n; ++i) engine::runLogicFrame();
  }
  static void runMs(double ms) { frames(static_cast<int>(ms / engine::frameMs() + 0.5)); }
  // A finger's tap on the middle of what is drawn, and one frame.
  static void tapOn(const engine::DisplayObject& o) {
    const engine::Bounds b = o.contentBounds();
    const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    engine::dispatchTouch(engine::TouchPhase::Began, x, y);
    engine::dispatchTouch(engine::TouchPhase::Ended, x, y);
    frames(1);
  }
  // How often a sound key has been played, mixed or (on Android) as an event sound.
  int plays(const std::string& key) const {
    const std::string path = AudioManager::soundPath(key);
    return static_cast<int>(std::count(mixer->played.begin(), mixer->played.end(), path) +
                            std::count(mixer->events.begin(), mixer->events.end(), path));
  }

  std::shared_ptr<testsupport::FakeMixer> mixer;
  engine::GroupPtr layer;
};

}  // namespace metatest
