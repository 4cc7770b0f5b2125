#include "app/ForRetry.h"

#include "core/RunState.h"
#include "core/SceneNames.h"

void ForRetry::create() {
  // The same heart the menu and the ready dialog blow up, so the bounce
  // shows the picture the player just saw.
  auto heart = engine::newImage(
      &view(), runState().gameMode == GameMode::Gold ? "button_heart_gold.png" : "button_heart.png", 320, 480);
  heart->setScale(10);
}

void ForRetry::didShow() {
  timers_.set(1, [](const engine::TimerEvent&) { engine::SceneManager::gotoScene(SceneNames::GAME); });
}
