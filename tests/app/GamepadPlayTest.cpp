// A race played on a gamepad: SDL's virtual joystick stands in for a real pad,
// plugged in and out, through the game controller layer and the game's keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/Gamepad.h"
#include "race/GameScene.h"
#include "race/PauseScreen.h"
#include "race/RaceTestSupport.h"
#include "ui/FocusNavigator.h"

namespace {

// Real SDL events travel from the virtual device through the gamepad layer to AppMain::handleKey,
// so these tests cover the whole path of a button. The device can only be attached once SDL's
// controller subsystem is running.
class GamepadPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
    racetest::enterScene("Game", 60);
    engine::setKeyListener(AppMain::handleKey);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    engine::gamepad::init();
    plugIn();
  }
  // The gamepad layer shuts down first, while the device still exists; then the test's own handle
  // is closed and the device detached. The guards cover a skipped or half-finished SetUp and a pad
  // already unplugged.
  void TearDown() override {
    engine::gamepad::shutdown();
    if (joystick_) SDL_JoystickClose(joystick_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    racetest::leave();
  }

  // A fatal failure in here returns from this helper only. During SetUp it still keeps the test
  // body from running, but a body that calls plugIn itself carries on.
  void plugIn() {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Test pad";
    device_ = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(device_, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(device_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    pump();
  }
  void unplug() {
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(device_);
    device_ = -1;
    pump();
  }
  // What the runner does each frame with the controller events.
  static void pump() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) engine::gamepad::handleEvent(e);
  }
  // SDL stores the virtual button state and turns it into events at the next update. Without the
  // pump between the two calls, the release would overwrite the press and no event would come out.
  void press(SDL_GameControllerButton b) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, b, 1), 0) << SDL_GetError();
    pump();
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, b, 0), 0);
    pump();
  }

  // SDL's device index, where 0 is a valid pad, so -1 marks none.
  int device_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(GamepadPlayTest, SouthTapsStartPausesThePadMovesTheRingAndPressesAndBGoesBack) {
  EXPECT_EQ(engine::gamepad::openCount(), 1);
  GameScene* game = GameScene::current();
  ASSERT_NE(game, nullptr);
  racetest::runMs(1000);
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(game->player()->jumpCount(), 1);

  press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(game->isPaused());
  ASSERT_TRUE(PauseScreen::isOpen());
  racetest::runMs(600);  // slid in, its button enabled
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  // The ring has to be on the button first, since A now presses what is focused instead of making
  // the rider jump.
  ASSERT_EQ(FocusNavigator::focused(), PauseScreen::button());
  press(SDL_CONTROLLER_BUTTON_A);
  racetest::runMs(700);
  EXPECT_FALSE(PauseScreen::isOpen());
  EXPECT_FALSE(game->isPaused());

  // The back button closes the pause screen as the back key does.
  press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_TRUE(game->isPaused());
  racetest::runMs(600);
  press(SDL_CONTROLLER_BUTTON_B);
  racetest::runMs(700);
  EXPECT_FALSE(game->isPaused());
}

// The jump at the end shows that the second pad really reaches the game, which the open count
// alone would not.
TEST_F(GamepadPlayTest, APadPluggedInWhileTheGameRunsIsPickedUpAndDroppedAgain) {
  EXPECT_EQ(engine::gamepad::openCount(), 1);
  unplug();
  EXPECT_EQ(engine::gamepad::openCount(), 0);
  plugIn();
  EXPECT_EQ(engine::gamepad::openCount(), 1);
  racetest::runMs(1000);
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(GameScene::current()->player()->jumpCount(), 1);
}

}  // namespace
