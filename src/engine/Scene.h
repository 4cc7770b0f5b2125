#pragma once
// Named scenes. Going to a scene tears the current one down (its view and
// its destroy step) and creates the new one afresh. A change requested
// inside a callback takes effect at the end of the frame.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Display.h"

namespace engine {

class Scene {
 public:
  virtual ~Scene() = default;
  Group& view() { return *view_; }
  const GroupPtr& viewPtr() { return view_; }
  virtual void create() {}
  virtual void willShow() {}
  virtual void didShow() {}
  virtual void willHide() {}
  virtual void didHide() {}
  virtual void destroy() {}

  // Input the app's router hands the scene on top once no dialog and no
  // focus ring has taken it. A race's tap, whatever made it (a key, a pad,
  // the autopilot, a replay; a finger on the race's touch area lands in the
  // same place), pause, the back key, and the app coming back.
  virtual bool wantsTaps() const { return false; }
  virtual void onTap() {}
  virtual void onPause() {}
  virtual void onBack() {}
  virtual void onResume() {}

 private:
  friend class SceneManager;
  GroupPtr view_;
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

class SceneManager {
 public:
  static void registerScene(const std::string& name, SceneFactory factory);
  // The scene is entered only with every late file here (engine/LateAssets.h):
  // asked for before, the change waits and the scene on show plays on.
  static void needsAllAssets(const std::string& name);
  // Requested now, carried out at the next safe point (end of frame).
  static void gotoScene(const std::string& name);
  static const std::string& currentName();
  static Scene* current();
  // Carries out a pending change; called by the frame loop.
  static void processPending();
  static bool hasPending();
  // Layer all scene views live in (below toasts and dialogs).
  static Group& sceneLayer();
  static void reset();  // tears down the current scene (tests, exit)
};

}  // namespace engine
