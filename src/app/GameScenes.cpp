#include "app/GameScenes.h"

#include <memory>

#include "app/ForRetry.h"
#include "app/Title.h"
#include "engine/Scene.h"
#include "race/GameScene.h"

namespace GameScenes {

void registerAll() {
  engine::SceneManager::registerScene(Title::NAME, [] { return std::make_unique<Title>(); });
  engine::SceneManager::registerScene(GameScene::NAME, [] { return std::make_unique<GameScene>(); });
  engine::SceneManager::registerScene(ForRetry::NAME, [] { return std::make_unique<ForRetry>(); });
}

}  // namespace GameScenes
