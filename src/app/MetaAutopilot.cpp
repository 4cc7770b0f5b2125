#include "app/MetaAutopilot.h"

#include "app/Title.h"
#include "core/GameConst.h"
#include "core/GameData.h"
#include "core/SceneNames.h"
#include "engine/Alert.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "meta/LotDialog1.h"
#include "meta/LotDialog2.h"
#include "meta/LotResultDialog.h"
#include "meta/MainMenu.h"
#include "meta/ResultDialog.h"
#include "meta/RetryGoldModeDialog.h"
#include "progress/SaveData.h"
#include "race/PauseScreen.h"
#include "race/RaceReport.h"
#include "race/ReadyDialog.h"
#include "ui/Dialog.h"
#include "ui/DrawUtility.h"

namespace MetaAutopilot {
namespace {

bool g_installed = false;
const void* g_target = nullptr;  // what the player is about to tap
double g_readyMs = 0;
bool g_down = false;
engine::Vec2 g_at;

engine::Vec2 centreOf(const engine::DisplayObject& o) {
  const engine::Bounds b = o.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Taps at p once `target` has been ready for the patience time.
void tapWhenReady(const void* target, engine::Vec2 p) {
  if (target != g_target) {
    g_target = target;
    g_readyMs = 0;
    return;
  }
  g_readyMs += engine::frameMs();
  if (g_readyMs < PATIENCE_MS) return;
  engine::dispatchTouch(engine::TouchPhase::Began, p.x, p.y);
  g_down = true;
  g_at = p;
  g_target = nullptr;
}

// The menu the player last drew the lottery in (one draw a visit).
const MainMenu* g_drewIn = nullptr;

// Which button of the dialog on top the player presses: the one that leaves
// it, except that the lottery is drawn when the gems pay for it and a gold
// chain's first missed pot is retried.
DrawUtility::Button* choose(DialogBase& d) {
  if (auto* counter = dynamic_cast<LotDialog1*>(&d)) {
    const bool draw = SaveData::getLotGemNum() >= GameConst::NEED_LOT_GEM_NUM && g_drewIn != MainMenu::current();
    return draw ? &counter->drawButton() : &counter->closeButton();
  }
  if (auto* again = dynamic_cast<LotDialog2*>(&d)) return &again->drawButton();
  if (auto* retry = dynamic_cast<RetryGoldModeDialog*>(&d))
    return GameData::continueCount == 0 ? &retry->retryButton() : &retry->noRetryButton();
  if (auto* ready = dynamic_cast<ReadyDialog*>(&d)) return &ready->readyButton();
  // --autoplay-share M: a run of M metres or more is shared once.
  if (auto* result = dynamic_cast<ResultDialog*>(&d)) {
    const auto& share = engine::options().autoplayShare;
    if (share && result->shareButton() && !result->hasShared() && result->distance() >= *share)
      return result->shareButton();
  }
  return d.mainButton();
}

void tapButton(DrawUtility::Button* b) {
  if (!b || !b->isEnabled || b->isRemoved()) {
    g_target = nullptr;
    return;
  }
  tapWhenReady(b, centreOf(*b));
}

}  // namespace

void install() {
  if (g_installed) return;
  g_installed = true;
  engine::addPostFrameHook([] { step(); });
}

int runsWanted() {
  const engine::Options& o = engine::options();
  if (o.runs) return *o.runs;
  // One command, one race: without a frame budget one recorded run is all.
  return o.frames ? 0 : 1;
}

void step() {
  if (g_down) {
    // The finger lifts on the frame after it went down.
    engine::dispatchTouch(engine::TouchPhase::Ended, g_at.x, g_at.y);
    g_down = false;
    return;
  }
  MainMenu* menu = MainMenu::current();
  const int wanted = runsWanted();
  if (wanted > 0 && menu && !menu->isStarted() && RaceReport::recordedRuns() >= wanted) {
    engine::requestQuit(0);
    return;
  }
  if (auto alert = engine::Alert::top()) {
    tapWhenReady(alert.get(), alert->buttonCentre(1));
    return;
  }
  // A menu is a visit: the race in between (no menu) starts the next one.
  if (!menu) g_drewIn = nullptr;
  if (DialogBase::showing<LotResultDialog>()) g_drewIn = menu;
  if (DialogBase* d = DialogBase::onTop()) {
    // A paused race is the player's to take up again: the autopilot only
    // plays between runs.
    if (PauseScreen::isOpen() && d->panel() == PauseScreen::panel()) {
      g_target = nullptr;
      return;
    }
    tapButton(choose(*d));
    return;
  }
  if (menu) {
    const bool canPlay = menu->isEvent() || SaveData::getLife() > 0;
    const bool draw = SaveData::getLotGemNum() >= GameConst::NEED_LOT_GEM_NUM && g_drewIn != menu;
    if (menu->isIdle() && draw)
      tapButton(&menu->lotteryButton());
    else if (menu->isIdle() && canPlay)
      tapButton(&menu->playButton());
    else
      g_target = nullptr;  // waiting for a life, or on the way to the race
    return;
  }
  if (engine::SceneManager::currentName() == SceneNames::TITLE) {
    if (auto* title = dynamic_cast<Title*>(engine::SceneManager::current())) {
      tapButton(&title->startButton());
      return;
    }
  }
  g_target = nullptr;
}

void resetForTests() {
  g_installed = false;
  g_target = nullptr;
  g_readyMs = 0;
  g_down = false;
  g_drewIn = nullptr;
}

}  // namespace MetaAutopilot
