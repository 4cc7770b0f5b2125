#include "services/TobrelPlugin.h"

#include "core/SystemUtility.h"

namespace TobrelPlugin {
namespace {
Listeners g_listeners;
}

Listeners& listeners() {
  return g_listeners;
}

void init() {
  auto* b = services::bridge();
  if (b && SystemUtility::isIOS()) b->initLibrary(route);
}

void route(const services::BridgeEvent& e) {
  // Copy the slot first: the callback may store a new one.
  if (e.kind == "video") {
    if (auto cb = g_listeners.video) cb(e.action == "success");
  } else if (e.kind == "rate") {
    if (auto cb = g_listeners.rate) cb(e.action);
  } else if (e.kind == "instagram") {
    if (auto cb = g_listeners.instagram) cb(e.action);
  } else if (e.kind == "everyplay") {
    if (auto cb = g_listeners.everyplay) cb(e.action);
  }
}

void resetForTests() {
  g_listeners = {};
}

}  // namespace TobrelPlugin
