#pragma once
// Shared set-up for the tests that run the real race or title scene in
// process: the engine without a window, a fresh save, the scenes registered.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/AppMain.h"
#include "app/GameScenes.h"
#include "core/ChallengeList.h"
#include "core/RunState.h"
#include "core/SecretMode.h"
#include "core/SkillList.h"
#include "core/SystemUtility.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/platform/Platform.h"
#include "progress/SaveData.h"
#include "race/RaceReport.h"
#include "support/FreshGame.h"
#include "ui/AudioManager.h"
#include "ui/Dialog.h"
#include "ui/ModalStack.h"

namespace racetest {

inline bool haveAssets() {
  return engine::fileExists(std::string(PEDALRUSH_BUILD_DIR) + "/images/item_score.png") &&
         engine::fileExists(std::string(PEDALRUSH_BUILD_DIR) + "/images/rider1.png");
}

// Starts the engine at fps and enters the scene `name` (one frame run).
inline void enterScene(const std::string& name, int fps = 60, int skillNo = 0,
                       const std::function<void()>& beforeEnter = {}) {
  engine::initForTests(fps);
  SaveData::init();
  SaveData::setSkillNo(skillNo);
  SecretMode::setSecretSound(false);
  SecretMode::setSecretBGMode("none");
  runState().reset();
  GameScenes::registerAll();
  if (beforeEnter) beforeEnter();
  engine::SceneManager::gotoScene(name);
  engine::runLogicFrame();
}

inline void frames(int n) {
  for (int i = 0; i < n; ++i) engine::runLogicFrame();
}

// Frames covering ms of logic time at the current rate.
inline void runMs(double ms) {
  frames(static_cast<int>(ms / engine::frameMs() + 0.5));
}

// Ends the engine's run and the Game with it: a scene entered next finds
// everything as a new start of the app does.
inline void leave() {
  engine::resetForTests();
  testsupport::restartGame();
}

}  // namespace racetest
