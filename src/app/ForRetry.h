#pragma once
// The retry bounce: the scene manager cannot enter the scene it is showing,
// so a new run started over a finished race comes here and goes on to the
// race at once; leaving the race tears the old one down.
#include "core/Registries.h"
#include "core/SceneNames.h"
#include "engine/Scene.h"

class ForRetry : public engine::Scene {
 public:
  static constexpr const char* NAME = SceneNames::FOR_RETRY;
  void create() override;
  void didShow() override;
  void destroy() override { timers_.cancelAll(); }

 private:
  TimerManager timers_;
};
