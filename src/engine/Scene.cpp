#include "engine/Scene.h"

#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "engine/LateAssets.h"

namespace engine {
namespace {

std::map<std::string, SceneFactory>& factories() {
  static std::map<std::string, SceneFactory> f;
  return f;
}
std::unique_ptr<Scene> gCurrent;
std::string gCurrentName;
std::optional<std::string> gPending;
std::set<std::string> gNeedAll;
GroupPtr gLayer;

void tearDown() {
  if (!gCurrent) return;
  // Ownership leaves the slot first: nothing can reach a half-torn scene.
  std::unique_ptr<Scene> old = std::move(gCurrent);
  gCurrentName.clear();
  old->willHide();
  old->didHide();
  old->destroy();
  if (old->viewPtr()) old->viewPtr()->removeSelf();
  old.reset();
}

}  // namespace

void SceneManager::registerScene(const std::string& name, SceneFactory factory) {
  factories()[name] = std::move(factory);
}

void SceneManager::needsAllAssets(const std::string& name) {
  gNeedAll.insert(name);
}

void SceneManager::gotoScene(const std::string& name) {
  gPending = name;
}

const std::string& SceneManager::currentName() {
  return gCurrentName;
}
Scene* SceneManager::current() {
  return gCurrent.get();
}

bool SceneManager::hasPending() {
  return gPending.has_value();
}

void SceneManager::processPending() {
  if (!gPending) return;
  if (gNeedAll.count(*gPending) && !allAssetsHere()) return;
  std::string name = std::move(*gPending);
  gPending.reset();
  if (gCurrent && name == gCurrentName) return;  // already showing; a bounce scene makes a fresh one
  auto it = factories().find(name);
  if (it == factories().end() || !it->second) {
    std::fprintf(stderr, "pedalrush: no scene named \"%s\"\n", name.c_str());
    return;
  }
  tearDown();
  std::unique_ptr<Scene> scene = it->second();
  if (!scene) return;
  scene->view_ = newGroup(&sceneLayer());
  gCurrent = std::move(scene);
  gCurrentName = name;
  Scene* s = gCurrent.get();
  s->create();
  // A change requested during create or show leaves this scene in place
  // until the next safe point; the steps still run in order.
  if (gCurrent.get() == s) s->willShow();
  if (gCurrent.get() == s) s->didShow();
}

Group& SceneManager::sceneLayer() {
  if (!gLayer || gLayer->isRemoved() || gLayer->parent() != &stage()) {
    gLayer = std::make_shared<Group>();
    gLayer->name = "sceneLayer";
    stage().insert(0, gLayer);
  }
  return *gLayer;
}

void SceneManager::reset() {
  gPending.reset();
  tearDown();
}

}  // namespace engine
