#pragma once
// The first scene: a white screen with the loading text while the services
// start in their fixed order, then on to the title (or the runner's --scene).
#include "core/Registries.h"
#include "core/SceneNames.h"
#include "engine/Scene.h"

class Loading : public engine::Scene {
 public:
  static constexpr const char* NAME = SceneNames::LOADING;
  void create() override;
  void willShow() override;
  void didShow() override;
  void destroy() override;
  // The scene loading hands over to: --scene when it names a known scene,
  // else "Title" when it exists; empty when neither does.
  static std::string nextScene();

 private:
  TimerManager timers_;
};
