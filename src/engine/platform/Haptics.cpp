#include "engine/platform/Haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
long gAsked = 0;
int gCanForTests = -1;  // -1: ask the device
}  // namespace

#ifdef __EMSCRIPTEN__
// Plain == only: clang-format splits a triple one inside EM_JS.
EM_JS(int, pedalrush_can_vibrate, (), { return typeof navigator.vibrate == 'function' ? 1 : 0; });
EM_JS(void, pedalrush_vibrate, (int ms), {
  // Refused without a touch first, or in a background tab: nothing to do.
  try {
    navigator.vibrate(ms);
  } catch (e) {
  }
});
#endif

bool canVibrate() {
  if (gCanForTests >= 0) return gCanForTests == 1;
#ifdef __EMSCRIPTEN__
  return pedalrush_can_vibrate() != 0;
#else
  return false;
#endif
}

void vibrate(int ms) {
  ++gAsked;
#ifdef __EMSCRIPTEN__
  if (ms > 0 && pedalrush_can_vibrate()) pedalrush_vibrate(ms);
#else
  (void)ms;
#endif
}

long vibrationsAsked() {
  return gAsked;
}

void setCanVibrateForTests(bool can) {
  gCanForTests = can ? 1 : 0;
}

void resetHapticsForTests() {
  gCanForTests = -1;
  gAsked = 0;
}

}  // namespace engine
