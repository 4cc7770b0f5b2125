#include "autoplay/MetaAutopilot.h"

#include "core/GameConst.h"
#include "core/RunState.h"
#include "core/SceneNames.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/platform/Alert.h"
#include "meta/LotDialog1.h"
#include "meta/LotDialog2.h"
#include "meta/LotResultDialog.h"
#include "meta/MainMenu.h"
#include "meta/ResultDialog.h"
#include "meta/RetryGoldModeDialog.h"
#include "meta/TobrelAd.h"
#include "progress/SaveData.h"
#include "race/PauseScreen.h"
#include "race/RaceReport.h"
#include "race/ReadyDialog.h"
#include "ui/Dialog.h"
#include "ui/DrawUtility.h"

namespace {

engine::Vec2 centreOf(const engine::DisplayObject& o) {
  const engine::Bounds b = o.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

}  // namespace

// Taps at p once `target` has been ready for the patience time.
void MetaAutopilot::tapWhenReady(const void* target, engine::Vec2 p) {
  if (target != target_) {
    target_ = target;
    readyMs_ = 0;
    return;
  }
  readyMs_ += engine::frameMs();
  if (readyMs_ < PATIENCE_MS) return;
  engine::dispatchTouch(engine::TouchPhase::Began, p.x, p.y);
  down_ = true;
  at_ = p;
  target_ = nullptr;
}

// Which button of the dialog on top the player presses: the one that leaves
// it, except that the lottery is drawn when the gems pay for it and a gold
// chain's first missed pot is retried.
DrawUtility::Button* MetaAutopilot::choose(DialogBase& d) {
  if (auto* counter = dynamic_cast<LotDialog1*>(&d)) {
    const bool draw = SaveData::getLotGemNum() >= GameConst::NEED_LOT_GEM_NUM && drewIn_ != MainMenu::current();
    return draw ? &counter->drawButton() : &counter->closeButton();
  }
  if (auto* again = dynamic_cast<LotDialog2*>(&d)) return &again->drawButton();
  if (auto* retry = dynamic_cast<RetryGoldModeDialog*>(&d))
    return runState().continueCount == 0 ? &retry->retryButton() : &retry->noRetryButton();
  if (auto* ready = dynamic_cast<ReadyDialog*>(&d)) return &ready->readyButton();
  // --autoplay-share M: a run of M metres or more is shared once.
  if (auto* result = dynamic_cast<ResultDialog*>(&d)) {
    const auto& share = engine::options().autoplayShare;
    if (share && result->shareButton() && !result->hasShared() && result->distance() >= *share)
      return result->shareButton();
  }
  return d.mainButton();
}

void MetaAutopilot::tapButton(DrawUtility::Button* b) {
  if (!b || !b->isEnabled || b->isRemoved()) {
    target_ = nullptr;
    return;
  }
  tapWhenReady(b, centreOf(*b));
}

int MetaAutopilot::runsWanted() {
  const engine::Options& o = engine::options();
  if (o.runs) return *o.runs;
  // One command, one race: without a frame budget one recorded run is all.
  return o.frames ? 0 : 1;
}

void MetaAutopilot::step() {
  if (down_) {
    // The finger lifts on the frame after it went down.
    engine::dispatchTouch(engine::TouchPhase::Ended, at_.x, at_.y);
    down_ = false;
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
  // The title's house advert: a patient player looks at it until its close
  // button shows, then closes it.
  if (TobrelAd::Carousel* ad = TobrelAd::current()) {
    DrawUtility::Button* close = ad->closeButton();
    if (close && close->isVisible())
      tapButton(close);
    else
      target_ = nullptr;
    return;
  }
  // A menu is a visit: the race in between (no menu) starts the next one.
  if (!menu) drewIn_ = nullptr;
  if (DialogBase::showing<LotResultDialog>()) drewIn_ = menu;
  if (DialogBase* d = DialogBase::onTop()) {
    // A paused race is the player's to take up again: the autopilot only
    // plays between runs.
    if (PauseScreen::isOpen() && d->panel() == PauseScreen::panel()) {
      target_ = nullptr;
      return;
    }
    tapButton(choose(*d));
    return;
  }
  if (menu) {
    const bool canPlay = menu->isEvent() || SaveData::getLife() > 0;
    const bool draw = SaveData::getLotGemNum() >= GameConst::NEED_LOT_GEM_NUM && drewIn_ != menu;
    if (menu->isIdle() && draw)
      tapButton(&menu->lotteryButton());
    else if (menu->isIdle() && canPlay)
      tapButton(&menu->playButton());
    else
      target_ = nullptr;  // waiting for a life, or on the way to the race
    return;
  }
  if (DrawUtility::Button* start = titleStart_ ? titleStart_() : nullptr) {
    tapButton(start);
    return;
  }
  target_ = nullptr;
}
