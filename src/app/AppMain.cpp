#include "app/AppMain.h"

#include <memory>
#include <set>
#include <stdexcept>

#include "app/GameScenes.h"
#include "app/Loading.h"
#include "app/Notification.h"
#include "app/Title.h"
#include "autoplay/MetaAutopilot.h"
#include "core/MultiLanguage.h"
#include "core/SceneNames.h"
#include "core/SystemUtility.h"
#include "engine/Platform.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Time.h"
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

bool started = false;
engine::GroupPtr appDialogLayer;
std::shared_ptr<engine::RectObject> topCover, bottomCover;
std::set<std::string> sceneNames;
std::unique_ptr<MetaAutopilot> metaPilot;  // with --autoplay

DrawUtility::Button* titleStartButton() {
  if (engine::SceneManager::currentName() != SceneNames::TITLE) return nullptr;
  auto* title = dynamic_cast<Title*>(engine::SceneManager::current());
  return title ? &title->startButton() : nullptr;
}

std::shared_ptr<engine::RectObject> blackBand(float top, float bottom) {
  auto r = engine::newRect(&engine::stage(), 320, (top + bottom) / 2, 640, bottom - top);
  r->setFillColor(0, 0, 0);
  r->name = "letterbox";
  return r;
}

// Calls a hook slot through a copy: the hook often replaces itself (a dialog
// closing, say) while it runs.
void callHook(const std::function<void()>& hook) {
  if (!hook) return;
  std::function<void()> copy = hook;
  copy();
}

}  // namespace

namespace AppMain {

void registerScene(const std::string& name, engine::SceneFactory factory) {
  sceneNames.insert(name);
  engine::SceneManager::registerScene(name, std::move(factory));
}

bool hasScene(const std::string& name) {
  return sceneNames.count(name) != 0;
}

std::string sceneError(const std::string& wanted) {
  if (wanted.empty() || hasScene(wanted)) return {};
  std::string known;
  for (const auto& n : sceneNames) known += (known.empty() ? "" : ", ") + n;
  return "--scene: no scene named \"" + wanted + "\" (there are: " + known + ")";
}

bool handleKey(const engine::KeyEvent& e) {
  using engine::Key;
  if (e.key == Key::VolumeUp || e.key == Key::VolumeDown) return false;
  if (e.phase != engine::KeyPhase::Down) return true;
  switch (e.key) {
    case Key::Back:
      ModalStack::back();
      break;
    case Key::Pause:
      callHook(SystemUtility::pauseKeyListener);
      break;
    // On the desktop the space bar taps like a finger in a race.
    case Key::Space:
      callHook(SystemUtility::tapKeyListener);
      break;
    // The keyboard's up arrow is the race's jump too, until the ring is up.
    case Key::Up:
      if (e.name == "up" && SystemUtility::tapKeyListener && !FocusNavigator::isShowing())
        callHook(SystemUtility::tapKeyListener);
      else
        FocusNavigator::move(FocusNavigator::Direction::Up);
      break;
    case Key::Down:
      FocusNavigator::move(FocusNavigator::Direction::Down);
      break;
    case Key::Left:
      FocusNavigator::move(FocusNavigator::Direction::Left);
      break;
    case Key::Right:
      FocusNavigator::move(FocusNavigator::Direction::Right);
      break;
    // Enter and a gamepad's south button press the button in the ring; in a
    // race without one they tap.
    case Key::Enter:
      if (FocusNavigator::press()) break;
      if (SystemUtility::tapKeyListener)
        callHook(SystemUtility::tapKeyListener);
      else
        FocusNavigator::show();
      break;
    default:
      break;
  }
  return true;
}

void install() {
  ServiceWiring::install();
  engine::hideStatusBar();
  SystemUtility::initFrameRate(engine::fps());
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
  // A save that cannot be written does not stop play; the player hears of
  // it once, and again when saving works again.
  engine::setDocumentsWriteListener(
      [](bool writable) { Toast::show(MultiLanguage::get(writable ? "toast_save_working" : "toast_save_failed")); });
  // The ring follows its button, and goes to a dialog that opens above it.
  engine::addPostFrameHook(FocusNavigator::update);
  engine::setTouchObserver(FocusNavigator::hide);
  registerScene(Loading::NAME, [] { return std::make_unique<Loading>(); });
  GameScenes::registerAll();
  if (engine::options().autoplay && !metaPilot) {
    metaPilot = std::make_unique<MetaAutopilot>(titleStartButton);
    engine::addPostFrameHook([] {
      if (metaPilot) metaPilot->step();
    });
  }
  start();
}

void start() {
  if (started) return;
  started = true;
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
  appDialogLayer = engine::newGroup(&engine::stage());
  appDialogLayer->name = "appDialogLayer";
  // The letterbox bands lie outside the logical screen, above everything.
  topCover = blackBand(-2000, 0);
  bottomCover = blackBand(960, 2960);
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
  if (SaveData::isFQLoginBonus() && appDialogLayer) LoginBonusDialog::payIfDue(*appDialogLayer, nullptr);
  Notification::cancel();
  callHook(SystemUtility::resumeEventListener);
}

void shutdown() {
  engine::setDocumentsWriteListener(nullptr);
  MainMenu::dismiss();
  TobrelAd::dismiss();
}

engine::Group& dialogLayer() {
  if (!appDialogLayer) throw std::logic_error("AppMain::dialogLayer used before start");
  return *appDialogLayer;
}

void resetForTests() {
  engine::setDocumentsWriteListener(nullptr);
  LoginBonusDialog::resetForTests();
  metaPilot.reset();
  LifeTimer::stop();
  Session::resetForTests();
  GameService::setLocalService(nullptr);
  started = false;
  appDialogLayer.reset();
  topCover.reset();
  bottomCover.reset();
  DialogBase::dismissAllForTests();
  ModalStack::clear();
  SystemUtility::backKeyListener = nullptr;
  SystemUtility::resumeEventListener = nullptr;
  SystemUtility::pauseKeyListener = nullptr;
  FocusNavigator::resetForTests();
}

}  // namespace AppMain
