/*
 * Checks the life of the pause screen: it slides up, takes a press or the back key only once it
 * rests, then slides away and reports one closed event. Each test starts with the screen just
 * opened on its own layer, and the callback given to open collects event names in events_. Tests
 * move time on with runMs and runLogicFrame, and so choose the point of the slide at which they
 * act.
 */
#include <gtest/gtest.h>

#include "RaceTestSupport.h"
#include "core/SystemUtility.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "race/PauseScreen.h"
#include "ui/DrawUtility.h"
#include "ui/ModalStack.h"

namespace {

class PauseScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
    engine::initForTests(60);
    layer_ = engine::newGroup(&engine::stage());
    PauseScreen::open(*layer_, [this](const DialogEvent& e) { events_.push_back(e.name); });
  }
  void TearDown() override {
    // A test may end with the screen still open or sliding. Its callback writes to events_, so the
    // screen has to go before the fixture does.
    PauseScreen::dismiss();
    racetest::leave();
  }
  static void backKey() { ModalStack::back(); }

  engine::GroupPtr layer_;
  std::vector<std::string> events_;
};

TEST_F(PauseScreenTest, SlidesUpAndOnlyThenTakesTheButtonAndTheBackKey) {
  ASSERT_TRUE(PauseScreen::isOpen());
  EXPECT_FLOAT_EQ(PauseScreen::panel()->y(), PauseScreen::SLIDE_DISTANCE);
  EXPECT_FALSE(PauseScreen::button()->isEnabled);
  // The back key during the slide does nothing.
  racetest::runMs(250);
  backKey();
  racetest::runMs(300);
  EXPECT_TRUE(PauseScreen::isOpen());
  EXPECT_TRUE(events_.empty());
  EXPECT_FLOAT_EQ(PauseScreen::panel()->y(), 0);
  EXPECT_TRUE(PauseScreen::button()->isEnabled);
  // After the slide it closes the screen.
  backKey();
  EXPECT_FALSE(PauseScreen::button()->isEnabled);
  racetest::runMs(600);
  EXPECT_FALSE(PauseScreen::isOpen());
  EXPECT_EQ(events_, std::vector<std::string>{"closed"});
  EXPECT_EQ(layer_->numChildren(), 0);
  // Gone from the modal stack: the back key does nothing for the rest of the run.
  backKey();
  racetest::runMs(600);
  EXPECT_EQ(events_.size(), 1u);
}

TEST_F(PauseScreenTest, PressingContinueTwiceClosesOnce) {
  racetest::runMs(600);
  ASSERT_NE(PauseScreen::button(), nullptr);
  // The first press starts the slide away and turns the button off, so the second, one frame
  // later, must not add another event.
  for (int i = 0; i < 2; ++i) {
    engine::dispatchTouch(engine::TouchPhase::Began, 320, 480);
    engine::dispatchTouch(engine::TouchPhase::Ended, 320, 480);
    engine::runLogicFrame();
  }
  racetest::runMs(600);
  EXPECT_EQ(events_, std::vector<std::string>{"closed"});
}

TEST_F(PauseScreenTest, TheBlockerClearsAtOnceWhenClosing) {
  racetest::runMs(600);
  ASSERT_EQ(layer_->numChildren(), 2);
  auto blocker = layer_->child(0);
  EXPECT_NEAR(blocker->alpha(), PauseScreen::BLOCKER_OPACITY, 1e-6);
  PauseScreen::close();
  // No frame has run since close, so the call itself clears the blocker, not a tween.
  EXPECT_FLOAT_EQ(blocker->alpha(), 0);
  racetest::runMs(250);
  EXPECT_TRUE(events_.empty());
  EXPECT_GT(PauseScreen::panel()->y(), 0);
  EXPECT_LT(PauseScreen::panel()->alpha(), 1);
}

}  // namespace
