// The race's pause routine and its resume: everything the race runs stops
// together (its registries, the course, the riders, the physics world, the
// sounds) and starts again from exactly where it was.
#include "core/SystemUtility.h"
#include "meta/ResultDialog.h"
#include "race/GameScene.h"
#include "race/PauseScreen.h"
#include "services/Everyplay.h"
#include "services/TobrelAnalytics.h"
#include "ui/AudioManager.h"

void GameScene::pauseRace() {
  if (paused_ || crashed_ || destroyed_) return;
  paused_ = true;
  AudioManager::puaseAllSE();
  AudioManager::pauseBGM(AudioManager::getCurentBGMTrack());
  if (Everyplay::isRecording()) Everyplay::pauseRecoding();
  setPauseAll(true);
  PauseScreen::open(*dialogLayer_, [this](const DialogEvent& e) {
    if (e.name == "closed") resumeRace();
  });
  TobrelAnalytics::send("ViewedPauseAdMob", 1);
}

void GameScene::onPause() {
  if (racing_) pauseRace();
}

// On a keyboard Esc pauses a run (and, as the pause screen's back key,
// resumes it). Android's back key keeps doing nothing during a run.
void GameScene::onBack() {
  if (!SystemUtility::isAndroid()) onPause();
}

// Back from the background: a race in play pauses itself; after the crash the
// result dialog may be waiting for the player to come back from a share.
void GameScene::onResume() {
  if (racing_) {
    pauseRace();
    return;
  }
  if (auto* result = DialogBase::showing<ResultDialog>()) result->appResumed();
}

void GameScene::resumeRace() {
  if (!paused_ || destroyed_) return;
  paused_ = false;
  AudioManager::resumeAllSE();
  AudioManager::resumeBGM(AudioManager::getCurentBGMTrack());
  // A paused recorder does not count as recording.
  if (!Everyplay::isRecording()) Everyplay::resumeRecoding();
  setPauseAll(false);
}

void GameScene::setPauseAll(bool pause) {
  if (pause) {
    loops_.pauseAll();
    timers_.pauseAll();
    tweens_.pauseAll();
    course_->pause();
    // The rivals stop with the player: left running, their own timers and
    // steering would move on while the world stands still, and the race
    // would not come back exactly as it was.
    for (const auto& r : chara_->riders()) r->pause();
    physics_->pause();
  } else {
    loops_.resumeAll();
    timers_.resumeAll();
    tweens_.resumeAll();
    course_->resume();
    for (const auto& r : chara_->riders()) r->resume();
    physics_->start();
  }
}
