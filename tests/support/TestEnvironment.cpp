// Every test process runs without a display or a sound card: SDL gets its
// dummy drivers before any test touches it. A value already set by the
// caller wins, so a developer can still point a test at a real device.
// Every test gets a Game of its own, built before the test and ended after
// it, so no test sees what another left behind, in whatever order they run.
// The services are wired into the lower layers as the application does at
// start, so a fake bridge sees what the save data and sessions send.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/Game.h"
#include "services/ServiceWiring.h"
#include "support/FreshGame.h"

namespace {
const bool dummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

// The test's Game (one at a time: the old one ends before the next begins).
std::unique_ptr<Game>& testGame() {
  static std::unique_ptr<Game> game;
  return game;
}

void startGame() {
  testGame().reset();
  testGame() = std::make_unique<Game>();
  ServiceWiring::install();
}

class FreshGame : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { startGame(); }
  void OnTestEnd(const ::testing::TestInfo&) override { testGame().reset(); }
};

class Listening : public ::testing::Environment {
 public:
  void SetUp() override { ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGame); }
};
[[maybe_unused]] ::testing::Environment* const listening = ::testing::AddGlobalTestEnvironment(new Listening);
}  // namespace

void testsupport::restartGame() {
  startGame();
}
