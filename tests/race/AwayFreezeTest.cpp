// Away means frozen: while the game is suspended the runner runs no logic, so
// a race seen again is exactly where it was left, and the pause screen is up.
#include <gtest/gtest.h>

#include "RaceTestSupport.h"
#include "autoplay/RacePilot.h"
#include "engine/Input.h"
#include "race/GameScene.h"
#include "race/PauseScreen.h"

namespace {

class AwayFreezeTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
  }
  void TearDown() override { racetest::leave(); }
};

TEST_P(AwayFreezeTest, NothingMovesWhileAwayAndThePauseScreenIsUpOnReturn) {
  const int fps = GetParam();
  racetest::enterScene("Game", fps);
  GameScene* game = GameScene::current();
  ASSERT_NE(game, nullptr);
  game->setDriver(std::make_unique<RacePilot>());
  // The application's own suspend and resume handling, as at start-up.
  engine::setSystemListener([](engine::SystemEventType t) {
    if (t == engine::SystemEventType::Suspend) AppMain::suspend();
    if (t == engine::SystemEventType::Resume) AppMain::resume();
  });
  racetest::runMs(3000);
  ASSERT_FALSE(game->isCrashed());
  int fired = 0;
  game->timers().set(100, [&](const engine::TimerEvent&) { ++fired; });

  const double ms = engine::nowMs();
  const int64_t logicFrames = engine::frameCount();
  const float x = game->player()->x();
  const long long score = game->score();
  const int64_t runner = engine::runnerFrames();
  engine::suspend();
  ASSERT_TRUE(engine::isSuspended());
  // Two seconds away: the runner keeps looking for the way back, nothing else.
  for (int i = 0; i < 2 * fps; ++i) engine::runFrame();
  EXPECT_EQ(engine::runnerFrames(), runner + 2 * fps);
  EXPECT_EQ(engine::nowMs(), ms);
  EXPECT_EQ(engine::frameCount(), logicFrames);
  EXPECT_EQ(game->player()->x(), x);
  EXPECT_EQ(game->score(), score);
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(PauseScreen::isOpen());

  engine::resume();
  EXPECT_FALSE(engine::isSuspended());
  EXPECT_TRUE(game->isPaused());
  EXPECT_TRUE(PauseScreen::isOpen());
  // Paused, the race still stands: its timer waits for the continue button.
  racetest::runMs(500);
  EXPECT_EQ(game->player()->x(), x);
  EXPECT_EQ(fired, 0);
  EXPECT_GT(engine::frameCount(), logicFrames);
}

INSTANTIATE_TEST_SUITE_P(BothRates, AwayFreezeTest, ::testing::Values(60, 30));

}  // namespace
