/*
 * Enters the ForRetry scene once per game mode, inspects its single view child, then steps frames
 * until the Game scene has taken its place. The mode travels through the shared run state: the
 * setup callback handed to enterScene writes it, and the heart image reflects it.
 */
#include <gtest/gtest.h>

#include "../race/RaceTestSupport.h"
#include "app/ForRetry.h"
#include "race/GameScene.h"

namespace {

class ForRetryTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // A skip here bypasses the test body but not TearDown, so leave() also runs when no scene was
    // entered.
    if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
  }
  void TearDown() override { racetest::leave(); }
};

TEST_P(ForRetryTest, ShowsTheHeartOfTheModeThenGoesOnToAFreshRace) {
  const std::string mode = GetParam();
  racetest::enterScene("ForRetry", 60, 0,
                       [&] { runState().gameMode = mode == "gold" ? GameMode::Gold : GameMode::Normal; });
  ASSERT_EQ(engine::SceneManager::currentName(), "ForRetry");
  engine::Group& view = engine::SceneManager::current()->view();
  ASSERT_EQ(view.numChildren(), 1);
  auto* heart = dynamic_cast<engine::ImageObject*>(view.child(0).get());
  ASSERT_NE(heart, nullptr);
  // The plain name is no substring of the gold one, so neither mode passes with the other's
  // picture.
  EXPECT_NE(heart->file().find(mode == "gold" ? "button_heart_gold.png" : "button_heart.png"), std::string::npos);
  EXPECT_FLOAT_EQ(heart->xScale(), 10);
  EXPECT_FLOAT_EQ(heart->x(), 320);
  EXPECT_FLOAT_EQ(heart->y(), 480);
  racetest::frames(2);
  EXPECT_EQ(engine::SceneManager::currentName(), "Game");
  ASSERT_NE(GameScene::current(), nullptr);
  EXPECT_FALSE(GameScene::current()->isCrashed());
}

INSTANTIATE_TEST_SUITE_P(Modes, ForRetryTest, ::testing::Values("normal", "gold"));

}  // namespace
