#pragma once
// The application spine: start, suspend and resume, device keys, and the
// layers that sit above every scene.
#include "engine/Display.h"

namespace AppMain {
// Registers the application and key listeners and the scenes, then runs start.
void install();
void start();
void suspend();
void resume();
// Dialogs that must appear whatever scene is shown open here.
engine::Group& dialogLayer();
}  // namespace AppMain
