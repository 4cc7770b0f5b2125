#include "app/GameScenes.h"

#include <memory>

#include "app/AppMain.h"
#include "app/ForRetry.h"
#include "app/Title.h"
#include "autoplay/RacePilot.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "race/GameScene.h"

namespace GameScenes {

void registerAll() {
  AppMain::registerScene(Title::NAME, [] { return std::make_unique<Title>(); });
  AppMain::registerScene(GameScene::NAME, [] {
    auto race = std::make_unique<GameScene>();
    // --autoplay: the pilot plays every race in place of a finger.
    if (engine::options().autoplay) race->setDriver(std::make_unique<RacePilot>());
    return race;
  });
  // The race shows its background from its first frame: in the browser, a
  // PLAY tapped before the backgrounds came waits for them.
  engine::SceneManager::needsAllAssets(GameScene::NAME);
  AppMain::registerScene(ForRetry::NAME, [] { return std::make_unique<ForRetry>(); });
}

}  // namespace GameScenes
