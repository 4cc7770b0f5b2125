/*
 * Hands answers from the bridge to callbacks that wrappers left in servicesState(), choosing the
 * slot by the event's kind.
 */
#include "services/TobrelPlugin.h"

#include "core/SystemUtility.h"
#include "services/ServicesState.h"

namespace TobrelPlugin {
Listeners& listeners() {
  return servicesState().tobrel;
}

void init() {
  auto* b = services::bridge();
  // Only iOS needs the routing function, since Android wrappers give their callback straight to
  // the bridge.
  if (b && SystemUtility::isIOS()) b->initLibrary(route);
}

// A slot keeps its callback after the call, until a wrapper stores another.
void route(const services::BridgeEvent& e) {
  // Copy the slot first: the callback may store a new one.
  if (e.kind == "video") {
    if (auto cb = listeners().video) cb(e.action == "success");
  } else if (e.kind == "rate") {
    if (auto cb = listeners().rate) cb(e.action);
  } else if (e.kind == "instagram") {
    if (auto cb = listeners().instagram) cb(e.action);
  } else if (e.kind == "everyplay") {
    if (auto cb = listeners().everyplay) cb(e.action);
  }
}

}  // namespace TobrelPlugin
