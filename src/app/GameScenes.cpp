#include "app/GameScenes.h"

#include <memory>

#include "app/AppMain.h"
#include "app/ForRetry.h"
#include "app/Title.h"
#include "engine/Scene.h"
#include "race/GameScene.h"

namespace GameScenes {

void registerAll() {
  AppMain::registerScene(Title::NAME, [] { return std::make_unique<Title>(); });
  AppMain::registerScene(GameScene::NAME, [] { return std::make_unique<GameScene>(); });
  AppMain::registerScene(ForRetry::NAME, [] { return std::make_unique<ForRetry>(); });
}

}  // namespace GameScenes
