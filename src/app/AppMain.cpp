#include "app/AppMain.h"

#include <memory>
#include <set>
#include <stdexcept>

#include "app/Game.h"
#include "app/GameScenes.h"
#include "app/Loading.h"
#include "app/Notification.h"
#include "app/Title.h"
#include "autoplay/MetaAutopilot.h"
#include "core/MultiLanguage.h"
#include "core/SceneNames.h"
#include "core/SystemUtility.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/platform/Platform.h"
#include "meta/LoginBonusDialog.h"
#include "meta/MainMenu.h"
#include "meta/TobrelAd.h"
#include "progress/LifeTimer.h"
#include "progress/SaveData.h"
#include "progress/Session.h"
#include "services/Everyplay.h"
#include "services/GameService.h"
#include "services/ServiceWiring.h"
#include "ui/Dialog.h"
#include "ui/FocusNavigator.h"
#include "ui/ModalStack.h"
#include "ui/Toast.h"

namespace {

AppMain::State& st() {
  return currentGame().app();
}

DrawUtility::Button* titleStartButton() {
  if (engine::SceneManager::currentName() != SceneNames::TITLE) return nullptr;
  auto* title = dynamic_cast<Title*>(engine::SceneManager::current());
  return title ? &title->startButton() : nullptr;
}

// A save could not be kept (a full or read-only disk, a browser's refusing
// store): play goes on, and the player hears of it the game's way, once,
// and once more when saving works again.
void showStorageNotice() {
  switch (engine::takeStorageNotice()) {
    case engine::StorageNotice::NotKept:
      Toast::show(MultiLanguage::get("toast_save_not_kept"), 480);
      break;
    case engine::StorageNotice::KeptAgain:
      Toast::show(MultiLanguage::get("toast_save_kept_again"), 480);
      break;
    case engine::StorageNotice::MemoryOnly:
      Toast::show(MultiLanguage::get("toast_save_memory_only"), 480);
      break;
    case engine::StorageNotice::None:
      break;
  }
}

}  // namespace

namespace AppMain {

InputRouter& router() {
  return inputRouter();
}

bool handleKey(const engine::KeyEvent& e) {
  return router().key(e);
}

void registerScene(const std::string& name, engine::SceneFactory factory) {
  st().sceneNames.insert(name);
  engine::SceneManager::registerScene(name, std::move(factory));
}

bool hasScene(const std::string& name) {
  return st().sceneNames.count(name) != 0;
}

std::string sceneError(const std::string& wanted) {
  if (wanted.empty() || hasScene(wanted)) return {};
  std::string known;
  for (const auto& n : st().sceneNames) known += (known.empty() ? "" : ", ") + n;
  return "--scene: no scene named \"" + wanted + "\" (there are: " + known + ")";
}

void install() {
  ServiceWiring::install();
  engine::hideStatusBar();
  engine::setSystemListener([](engine::SystemEventType t) {
    switch (t) {
      case engine::SystemEventType::Start:
        start();
        break;
      case engine::SystemEventType::Suspend:
        suspend();
        break;
      case engine::SystemEventType::Resume:
        resume();
        break;
      case engine::SystemEventType::Exit:
        break;  // not handled
    }
  });
  engine::setKeyListener(handleKey);
  // The ring follows its button, and goes to a dialog that opens above it.
  engine::addPostFrameHook(FocusNavigator::update);
  engine::addPostFrameHook(showStorageNotice);
  engine::setTouchObserver(FocusNavigator::hide);
  registerScene(Loading::NAME, [] { return std::make_unique<Loading>(); });
  GameScenes::registerAll();
  if (engine::options().autoplay && !st().metaPilot) {
    st().metaPilot = std::make_unique<MetaAutopilot>(titleStartButton);
    engine::addPostFrameHook([] {
      if (st().metaPilot) st().metaPilot->step();
    });
  }
  start();
}

void start() {
  if (st().started) return;
  st().started = true;
  // A first start (or a damaged save, kept aside) leaves a complete file.
  if (!SaveData::load()) {
    SaveData::init();
    SaveData::save();
  }
  const std::optional<uint64_t>& seed = engine::options().seed;
  engine::seedRandom(seed ? *seed : static_cast<uint64_t>(engine::now()));
  // The engine's scene manager tears a replaced scene down by design.
  engine::SceneManager::gotoScene(Loading::NAME);
  Toast::createLayer();
  // Desktop and the browser keep their own boards and achievements.
  if (SystemUtility::isSimulator()) ServiceWiring::installLocalGameService();
  st().dialogLayer = engine::newGroup(&engine::stage());
  st().dialogLayer->name = "appDialogLayer";
  Notification::init();
  Notification::cancel();
  if (auto launch = engine::notifications::launchEvent()) Notification::eventListener(*launch);
  if (SystemUtility::isIOS()) GameService::login();
}

void suspend() {
  if (Everyplay::isRecording()) Everyplay::pauseRecoding();
  Session::suspend();
  Notification::scheduleOnSuspend();
}

void resume() {
  Session::resume();
  // The bonus dialog lies in the application's layer, above whatever the
  // resume hook puts up (the race's pause screen), so it hears the back key
  // first and hands it on when it closes.
  if (SaveData::isFQLoginBonus() && st().dialogLayer) LoginBonusDialog::payIfDue(*st().dialogLayer, nullptr);
  Notification::cancel();
  router().resume();
}

void shutdown() {
  MainMenu::dismiss();
  TobrelAd::dismiss();
}

engine::Group& dialogLayer() {
  if (!st().dialogLayer) throw std::logic_error("AppMain::dialogLayer used before start");
  return *st().dialogLayer;
}

}  // namespace AppMain
