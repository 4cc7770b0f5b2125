#pragma once
// A scene that only listens: what the input router hands the scene on top
// (taps, pause, the back key, the app coming back) is counted, and a test may
// act on it. showProbe() puts one on top and returns it.
#include <functional>
#include <memory>

#include "engine/Scene.h"

namespace testsupport {

class ProbeScene : public engine::Scene {
 public:
  static constexpr const char* NAME = "Probe";
  bool wantsTaps() const override { return takesTaps; }
  void onTap() override { ++taps; }
  void onPause() override { ++pauses; }
  void onBack() override {
    ++backs;
    if (auto f = backFn) f();
  }
  void onResume() override {
    ++resumes;
    if (auto f = resumeFn) f();
  }

  bool takesTaps = false;
  int taps = 0, pauses = 0, backs = 0, resumes = 0;
  std::function<void()> backFn, resumeFn;
};

// Registers the probe (once per engine) and makes it the scene on top.
inline ProbeScene& showProbe() {
  engine::SceneManager::registerScene(ProbeScene::NAME, [] { return std::make_unique<ProbeScene>(); });
  engine::SceneManager::gotoScene(ProbeScene::NAME);
  engine::SceneManager::processPending();
  return *static_cast<ProbeScene*>(engine::SceneManager::current());
}

}  // namespace testsupport
