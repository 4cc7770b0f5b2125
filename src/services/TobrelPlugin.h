#pragma once
// Routes the bridge's iOS answers to the wrapper that asked: one slot per
// kind. An iOS wrapper stores its caller's callback here before calling the
// bridge; the routing callback then calls the slot named by the event.
#include "services/NativeBridge.h"

namespace TobrelPlugin {

struct Listeners {
  services::BoolCallback video;
  services::ActionCallback rate;
  services::ActionCallback instagram;
  services::ActionCallback everyplay;
};
Listeners& listeners();

// On iOS with the bridge: initLibrary with the routing callback.
void init();
// "video" gets true when the action is "success"; the others get the action.
// An empty slot or an unknown kind is ignored.
void route(const services::BridgeEvent& e);

}  // namespace TobrelPlugin
