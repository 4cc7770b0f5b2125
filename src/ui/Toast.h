#pragma once
// Short messages that pop in above every scene and slide away after three
// seconds. Toasts are not queued: close ones overlap, each on its own timing,
// and nothing pauses them (a race pause does not hold a toast).
#include <string>

#include "engine/render/Display.h"

namespace Toast {
// Makes the toast layer on top of the stage; call once, after the first scene
// was requested. Calling it again replaces the layer and drops its toasts.
void createLayer();
// Null before createLayer.
engine::Group* layer();
void show(const std::string& text, float y = 200);
}  // namespace Toast
