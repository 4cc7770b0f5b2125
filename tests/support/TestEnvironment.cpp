// Every test process runs without a display or a sound card: SDL gets its
// dummy drivers before any test touches it. A value already set by the
// caller wins, so a developer can still point a test at a real device.
#include <cstdlib>

namespace {
const bool dummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
