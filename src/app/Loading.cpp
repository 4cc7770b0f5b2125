/*
 * Draws a plain loading screen, starts the services in willShow and hands over to another scene in
 * didShow, so that scene finds them started. With the daily option the hand-over goes directly to
 * the race; otherwise nextScene picks a registered scene.
 */
#include "app/Loading.h"

#include "app/AppMain.h"
#include "core/ChallengeList.h"
#include "core/FPSManager.h"
#include "core/MultiLanguage.h"
#include "core/RunState.h"
#include "core/SceneNames.h"
#include "core/SkillList.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/ScreenFit.h"
#include "progress/ChallengeTarget.h"
#include "progress/LifeTimer.h"
#include "progress/Session.h"
#include "services/Everyplay.h"
#include "services/TobrelAnalytics.h"
#include "services/TobrelPlugin.h"
#include "services/VideoAd.h"
#include "ui/AudioManager.h"
#include "ui/DrawUtility.h"

void Loading::create() {
  auto back = engine::newRect(&view(), 320, 480, 640, 960);
  engine::fitToScreen(back, engine::Fit::Stretch);
  back->setFillColor(1, 1, 1);
  auto label = DrawUtility::newText(&view(), MultiLanguage::get("label_loading"), 320, 480, 30);
  label->setFillColor(0, 0, 0);
}

void Loading::willShow() {
  FPSManager::init();
  TobrelPlugin::init();
  // Analytics before the session, so the session's own events go out.
  TobrelAnalytics::init();
  // Analytics has to be initialised by now, or the events sent while the session starts would be
  // lost.
  Session::start();
  ChallengeTarget::repairTarget();
  AudioManager::init();
  VideoAd::init();
  Everyplay::init();
  LifeTimer::start();
}

std::string Loading::nextScene() {
  const std::string& wanted = engine::options().scene;
  // Loading itself is ruled out because the scene manager cannot enter the scene it is showing; an
  // unknown name falls through to the title.
  if (!wanted.empty() && wanted != NAME && AppMain::hasScene(wanted)) return wanted;
  if (AppMain::hasScene(SceneNames::TITLE)) return SceneNames::TITLE;
  return {};
}

void Loading::didShow() {
  // --daily: straight into today's race, as its menu button would start it.
  if (engine::options().daily) {
    // Set before the scene change, because the race reads its mode from the run state.
    runState().initToday(engine::now());
    engine::SceneManager::gotoScene(SceneNames::GAME);
    return;
  }
  const std::string next = nextScene();
  // With an empty name the loading screen stays up.
  if (!next.empty()) engine::SceneManager::gotoScene(next);
}

void Loading::destroy() {
  timers_.cancelAll();
}
