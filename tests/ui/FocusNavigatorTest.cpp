// The keyboard and gamepad ring: which buttons it can reach and where it goes.
#include <gtest/gtest.h>

#include "support/UiFixture.h"
#include "ui/DrawUtility.h"
#include "ui/FocusNavigator.h"

namespace {

using FocusNavigator::Direction;

class FocusNavigatorTest : public UiFixture {
 protected:
  std::shared_ptr<DrawUtility::Button> button(engine::Group* parent, float x, float y, const char* name) {
    auto b = DrawUtility::newButton(parent, "button_true.png", x, y, 0.5f, 0.5f,
                                    [this, name](DrawUtility::Button&) { pressed += name; });
    b->name = name;
    return b;
  }
  std::string focusedName() {
    auto* b = FocusNavigator::focused();
    return b ? b->name : "";
  }
  std::string pressed;
};

TEST_F(FocusNavigatorTest, TheRingStartsLowAndMovesToTheNearestButtonThatWay) {
  // Two rows: a menu of three above an OK.
  button(&engine::stage(), 160, 400, "left");
  button(&engine::stage(), 320, 400, "middle");
  button(&engine::stage(), 480, 400, "right");
  button(&engine::stage(), 320, 700, "ok");
  EXPECT_FALSE(FocusNavigator::isShowing());
  struct Step {
    Direction d;
    const char* expect;
  };
  const Step steps[] = {
      {Direction::Down, "ok"},      // the first press only shows the ring
      {Direction::Up, "middle"},    // straight up
      {Direction::Right, "right"},  //
      {Direction::Right, "right"},  // nothing further: it stays
      {Direction::Down, "ok"},      //
      {Direction::Left, "left"},    // nothing on that row: the nearest up there
      {Direction::Up, "left"},      // nothing above
  };
  for (const auto& s : steps) {
    EXPECT_TRUE(FocusNavigator::move(s.d));
    EXPECT_EQ(focusedName(), s.expect);
  }
  EXPECT_TRUE(FocusNavigator::press());
  EXPECT_EQ(pressed, "left");

  // Reaching for the mouse hides the ring, and it stays hidden.
  engine::setTouchObserver(FocusNavigator::hide);
  engine::dispatchTouch(engine::TouchPhase::Began, 10, 10);
  engine::dispatchTouch(engine::TouchPhase::Ended, 10, 10);
  FocusNavigator::update();
  EXPECT_FALSE(FocusNavigator::isShowing());
  EXPECT_FALSE(FocusNavigator::press());
}

TEST_F(FocusNavigatorTest, SkipsDisabledHiddenAndCoveredButtonsAndFollowsADialog) {
  auto menu = engine::newGroup(&engine::stage());
  auto play = button(menu.get(), 320, 700, "play");
  auto off = button(menu.get(), 320, 500, "off");
  off->isEnabled = false;
  auto hiddenGroup = engine::newGroup(menu.get());
  button(hiddenGroup.get(), 320, 300, "hidden");
  hiddenGroup->setVisible(false);
  ASSERT_TRUE(FocusNavigator::show());
  EXPECT_EQ(focusedName(), "play");
  FocusNavigator::move(Direction::Up);
  EXPECT_EQ(focusedName(), "play");  // the disabled and the hidden ones are passed over

  // A dialog opens: its blocker covers the menu, even at opacity 0.
  auto layer = engine::newGroup(&engine::stage());
  DrawUtility::createBlocker(layer.get(), 0);
  button(layer.get(), 200, 600, "yes");
  button(layer.get(), 440, 600, "no");
  std::vector<std::string> names;
  for (const auto& b : FocusNavigator::focusable()) names.push_back(b->name);
  EXPECT_EQ(names, (std::vector<std::string>{"yes", "no"}));
  EXPECT_FALSE(FocusNavigator::press());  // play is under the blocker now
  FocusNavigator::update();
  EXPECT_EQ(focusedName(), "yes");  // lowest, then nearest the middle: a tie, the first
  FocusNavigator::move(Direction::Right);
  EXPECT_TRUE(FocusNavigator::press());
  EXPECT_EQ(pressed, "no");

  // The dialog goes: the ring comes back to the menu.
  layer->removeSelf();
  FocusNavigator::update();
  EXPECT_EQ(focusedName(), "play");
  // Nothing on screen: no ring.
  menu->removeSelf();
  FocusNavigator::update();
  EXPECT_FALSE(FocusNavigator::isShowing());
  EXPECT_FALSE(FocusNavigator::press());
}

}  // namespace
