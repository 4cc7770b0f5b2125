#pragma once
// The application spine: start, suspend and resume, device keys, and the
// layers that sit above every scene.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "autoplay/MetaAutopilot.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/render/Display.h"
#include "ui/InputRouter.h"

namespace AppMain {

// What the spine keeps for the process (owned by the Game).
struct State {
  bool started = false;
  engine::GroupPtr dialogLayer;
  std::set<std::string> sceneNames;
  std::unique_ptr<MetaAutopilot> metaPilot;  // with --autoplay
};

// The router every key, button and app event goes through.
InputRouter& router();

// Registers the application and key listeners and the scenes, then runs start.
void install();
// Runs once per process; later calls do nothing.
void start();
void suspend();
void resume();
// On the way out, before the engine shuts down: the open menu lets go of
// its display objects, hooks and modal entry while they still exist.
void shutdown();
// Dialogs that must appear whatever scene is shown open here (after start).
engine::Group& dialogLayer();

// Scenes go through here so the loading scene can tell which ones exist.
void registerScene(const std::string& name, engine::SceneFactory factory);
bool hasScene(const std::string& name);
// The runner's --scene check, once the scenes are registered: empty when the
// name is empty or a registered scene, else a message naming the scenes there are.
std::string sceneError(const std::string& wanted);

// A key through the router: the back key to the modal stack (the dialog on
// top, else the scene), volume keys left to the system, every other key
// consumed. Returns true when consumed.
bool handleKey(const engine::KeyEvent& e);

}  // namespace AppMain
