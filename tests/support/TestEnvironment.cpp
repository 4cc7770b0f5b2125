// Every test process runs without a display or a sound card: SDL gets its
// dummy drivers before any test touches it. A value already set by the
// caller wins, so a developer can still point a test at a real device.
// The services are wired into the lower layers as the application does at
// start, so a fake bridge sees what the save data and sessions send.
#include <gtest/gtest.h>

#include <cstdlib>

#include "services/ServiceWiring.h"

namespace {
const bool dummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

class Wiring : public ::testing::Environment {
 public:
  void SetUp() override { ServiceWiring::install(); }
};
[[maybe_unused]] ::testing::Environment* const wiring = ::testing::AddGlobalTestEnvironment(new Wiring);
}  // namespace
