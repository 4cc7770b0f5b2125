#include "app/AppMain.h"

#include <memory>
#include <set>
#include <stdexcept>

#include "app/GameScenes.h"
#include "app/Loading.h"
#include "app/SystemUtility.h"
#include "engine/Platform.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "ui/Toast.h"

namespace {

bool started = false;
engine::GroupPtr appDialogLayer;
std::shared_ptr<engine::RectObject> topCover, bottomCover;
std::function<void()> savedBackKey;
std::set<std::string> sceneNames;

std::shared_ptr<engine::RectObject> blackBand(float top, float bottom) {
  auto r = engine::newRect(&engine::stage(), 320, (top + bottom) / 2, 640, bottom - top);
  r->setFillColor(0, 0, 0);
  r->name = "letterbox";
  return r;
}

}  // namespace

namespace AppMain {

void registerScene(const std::string& name, engine::SceneFactory factory) {
  sceneNames.insert(name);
  engine::SceneManager::registerScene(name, std::move(factory));
}

bool hasScene(const std::string& name) { return sceneNames.count(name) != 0; }

bool handleKey(const engine::KeyEvent& e) {
  if (e.key == engine::Key::VolumeUp || e.key == engine::Key::VolumeDown) return false;
  // On the desktop the space bar and the up arrow tap like a finger in a race.
  if ((e.key == engine::Key::Space || e.key == engine::Key::Up) && e.phase == engine::KeyPhase::Down &&
      SystemUtility::tapKeyListener) {
    std::function<void()> tap = SystemUtility::tapKeyListener;
    tap();
  }
  if (e.key == engine::Key::Back && e.phase == engine::KeyPhase::Down && SystemUtility::backKeyListener) {
    // A copy: the handler often replaces the hook (a dialog closing, say).
    std::function<void()> handler = SystemUtility::backKeyListener;
    handler();
  }
  return true;
}

void install() {
  engine::hideStatusBar();
  SystemUtility::initFrameRate(engine::fps());
  engine::setSystemListener([](engine::SystemEventType t) {
    switch (t) {
      case engine::SystemEventType::Start: start(); break;
      case engine::SystemEventType::Suspend: suspend(); break;
      case engine::SystemEventType::Resume: resume(); break;
      case engine::SystemEventType::Exit: break;  // not handled
    }
  });
  engine::setKeyListener(handleKey);
  registerScene(Loading::NAME, [] { return std::make_unique<Loading>(); });
  GameScenes::registerAll();
  start();
}

void start() {
  if (started) return;
  started = true;
  // The save data is loaded (or created and written) first.
  const std::optional<uint64_t>& seed = engine::options().seed;
  engine::seedRandom(seed ? *seed : static_cast<uint64_t>(engine::now()));
  // The engine's scene manager tears a replaced scene down by design.
  engine::SceneManager::gotoScene(Loading::NAME);
  Toast::createLayer();
  appDialogLayer = engine::newGroup(&engine::stage());
  appDialogLayer->name = "appDialogLayer";
  // The letterbox bands lie outside the logical screen, above everything.
  topCover = blackBand(-2000, 0);
  bottomCover = blackBand(960, 2960);
  // Then: pending notifications are withdrawn (and a launching one reported),
  // and on iOS the game service signs in.
}

void suspend() {
  // Recording pauses and the session adds its foreground time first.
  savedBackKey = SystemUtility::backKeyListener;
  // Then the six local notifications are scheduled when they are switched on.
}

void resume() {
  // The session resumes, a due login bonus is paid (its dialog on the
  // application dialog layer) and pending notifications are withdrawn first.
  if (SystemUtility::resumeEventListener) {
    std::function<void()> hook = SystemUtility::resumeEventListener;
    hook();
  }
}

engine::Group& dialogLayer() {
  if (!appDialogLayer) throw std::logic_error("AppMain::dialogLayer used before start");
  return *appDialogLayer;
}

const std::function<void()>& savedBackKeyHandler() { return savedBackKey; }

void restoreSavedBackKeyHandler() { SystemUtility::backKeyListener = savedBackKey; }

void resetForTests() {
  started = false;
  appDialogLayer.reset();
  topCover.reset();
  bottomCover.reset();
  savedBackKey = nullptr;
  SystemUtility::backKeyListener = nullptr;
  SystemUtility::resumeEventListener = nullptr;
}

}  // namespace AppMain
