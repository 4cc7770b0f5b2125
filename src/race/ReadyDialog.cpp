#include "race/ReadyDialog.h"

#include <algorithm>

#include "core/GameConst.h"
#include "core/MultiLanguage.h"
#include "core/RunState.h"
#include "core/SceneNames.h"
#include "engine/Scene.h"
#include "ui/AudioManager.h"
#include "ui/DrawUtility.h"

ReadyDialog::ReadyDialog(engine::Group& parent) {
  begin(parent, nullptr);
  addFrame(0.85f, 0.45f);
  addTitle(MultiLanguage::get("label_retry_ready"), -15, 40);
  ready_ = addActionButton(
      MultiLanguage::get("button_ready"), 0, 60, [this](DrawUtility::Button&) { onReady(); }, 1, 50);
  heart_ = engine::newImage(panel(), DrawUtility::imageFile("button_heart_gold.png"), 0, -80);
  heart_->setScale(HEART_SCALE);
  // No back button: the back key rests while the dialog shows.
  startOpening();
}

void ReadyDialog::prepareContinue() {
  const int c = runState().continueCount + 1;
  const bool free = runState().isFreeLife;
  runState().reset();
  runState().gameMode = GameMode::Gold;
  runState().superDropNum = std::min(c, GameConst::MAX_BIG_GEM);
  runState().isFreeLife = free;
  runState().continueCount = c;
}

void ReadyDialog::onReady() {
  ready_->isEnabled = false;
  AudioManager::playSE("start");
  prepareContinue();
  engine::TweenParams spin;
  spin.x = 0;
  spin.y = 0;
  spin.rotation = 360;
  spin.time = SPIN_MS;
  spin.onComplete = [this](engine::DisplayObject&) {
    // To the size the retry bounce shows the same picture at (scale 10), as
    // the menu's play heart does, so the change of scene does not jump.
    engine::TweenParams swell;
    swell.xScale = SWELL_SCALE;
    swell.yScale = SWELL_SCALE;
    swell.time = SWELL_MS;
    swell.onComplete = [this](engine::DisplayObject&) {
      engine::SceneManager::gotoScene(SceneNames::FOR_RETRY);
      transitions().cancelAll();
    };
    transitions().to(heart_, swell);
  };
  transitions().to(heart_, spin);
}
