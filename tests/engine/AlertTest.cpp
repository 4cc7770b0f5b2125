// In-game alerts: taps, keys, the touch blocker and chained alerts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/platform/Alert.h"
#include "engine/render/Display.h"
#include "engine/render/Fonts.h"

using namespace engine;

namespace {

// Each test gets a fresh engine from SetUp. TearDown first drops alerts a test left open, so none
// carries over into the next test, then resets the engine and closes the fonts.
struct AlertFixture : ::testing::Test {
  void SetUp() override { initForTests(60); }
  void TearDown() override {
    Alert::cancelAll();
    resetForTests();
    fonts::closeAll();
  }
  // Began and Ended share one point and touch id 1, so they form a single gesture. The dispatch
  // results are dropped, so tests judge a tap by its effects.
  static void tap(Vec2 p) {
    dispatchTouch(TouchPhase::Began, p.x, p.y, 1);
    dispatchTouch(TouchPhase::Ended, p.x, p.y, 1);
  }
  // Returns what dispatchKey answers, that is, whether something took the key. With the defaults,
  // key(Key::Enter) is a press with an empty name.
  static bool key(Key k, const char* name = "", KeyPhase ph = KeyPhase::Down) {
    KeyEvent e;
    e.key = k;
    e.phase = ph;
    e.name = name;
    return dispatchKey(e);
  }
};

}  // namespace

TEST_F(AlertFixture, TappingAButtonClosesTheAlertAndReportsItsNumber) {
  std::vector<int> pressed;
  auto a = Alert::show("Title", "Message", {"Yes", "No"}, [&](int i) {
    pressed.push_back(i);
    // Checked inside the listener because the order matters: the alert must already be off the
    // open count when it calls out, or a listener that opens another alert would find two.
    EXPECT_EQ(Alert::openCount(), 0) << "closed before the listener runs";
  });
  ASSERT_TRUE(a->isOpen());
  EXPECT_EQ(a->group()->parent(), &systemOverlay());
  // Buttons are numbered from 1, so 2 is "No" and the listener receives 2, not an index.
  tap(a->buttonCentre(2));
  EXPECT_EQ(pressed, std::vector<int>{2});
  EXPECT_FALSE(a->isOpen());
  EXPECT_TRUE(a->group()->isRemoved());
  EXPECT_EQ(systemOverlay().numChildren(), 0);
  a->press(1);  // closed: nothing more
  EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(AlertFixture, TheBlockerSwallowsTouchesForEverythingBelow) {
  int stageTaps = 0;
  // Centred on (320, 480) and 640 by 960 in size, the rectangle spans x 0 to 640 and y 0 to 960,
  // so each tap in this test would hit it if nothing lay above.
  auto under = newRect(&stage(), 320, 480, 640, 960);
  under->setTouchListener([&](const TouchEvent& e) {
    if (e.phase == TouchPhase::Ended) ++stageTaps;
    return true;
  });
  auto a = Alert::show("", "Blocked", {"OK"}, nullptr);
  tap({20, 20});
  tap({70, 480});  // the panel itself, beside the button
  EXPECT_EQ(stageTaps, 0);
  EXPECT_TRUE(a->isOpen());
  tap(a->buttonCentre(1));
  EXPECT_FALSE(a->isOpen());
  // The same point as the first tap now reaches the rectangle. This shows that closing takes the
  // blocker away, and that the earlier zero did not come from a rectangle that cannot be hit.
  tap({20, 20});
  EXPECT_EQ(stageTaps, 1);
}

TEST_F(AlertFixture, ReleasingOffTheButtonPressesNothing) {
  int pressed = 0;
  auto a = Alert::show("T", "M", {"OK"}, [&](int) { ++pressed; });
  Vec2 c = a->buttonCentre(1);
  dispatchTouch(TouchPhase::Began, c.x, c.y, 1);
  // The finger slides 300 units down before it lifts. The press began on the button, but the
  // release decides, so the alert stays open.
  dispatchTouch(TouchPhase::Moved, c.x, c.y + 300, 1);
  dispatchTouch(TouchPhase::Ended, c.x, c.y + 300, 1);
  EXPECT_EQ(pressed, 0);
  EXPECT_TRUE(a->isOpen());
}

TEST_F(AlertFixture, EnterPicksTheFirstButtonAndEscapeOrBackTheLast) {
  struct Case {
    std::vector<std::string> buttons;
    Key key;
    const char* name;
    int expected;
  };
  // Enter expects 1 and Escape or Back expects the button count: 2 for Yes/No, 3 for A/B/C. With a
  // single button both rules give 1.
  const Case cases[] = {
      {{"OK"}, Key::Enter, "enter", 1},        {{"OK"}, Key::Back, "back", 1},
      {{"Yes", "No"}, Key::Enter, "enter", 1}, {{"Yes", "No"}, Key::Escape, "escape", 2},
      {{"A", "B", "C"}, Key::Back, "back", 3}, {{"A", "B", "C"}, Key::Enter, "enter", 1},
  };
  int gameKeys = 0;
  // This listener takes each key it is offered, so a true result from key() cannot tell the alert
  // from the game. The gameKeys counter does that.
  setKeyListener([&](const KeyEvent&) {
    ++gameKeys;
    return true;
  });
  for (const Case& c : cases) {
    int got = 0;
    // The returned pointer is dropped, yet the alert must stay open and answer the key that
    // follows.
    Alert::show("", "", c.buttons, [&](int i) { got = i; });
    EXPECT_TRUE(key(c.key, c.name, KeyPhase::Down));
    EXPECT_EQ(got, c.expected) << c.name << " with " << c.buttons.size() << " buttons";
    EXPECT_EQ(Alert::openCount(), 0);
  }
  EXPECT_EQ(gameKeys, 0) << "the alert takes the keys before the game";
  key(Key::Enter);
  EXPECT_EQ(gameKeys, 1) << "with no alert the game gets them again";
}

TEST_F(AlertFixture, OtherKeysAreSwallowedButVolumeKeysPass) {
  int got = 0;
  Alert::show("", "", {"OK"}, [&](int i) { got = i; });
  // Calling handleKey directly, without dispatchKey, makes the result the alert's own answer: true
  // means swallowed, false means passed on.
  EXPECT_TRUE(Alert::handleKey(KeyEvent{Key::Space, KeyPhase::Down, "space"}));
  // Releasing Enter is swallowed but presses nothing; got stays 0 because the key-down is what
  // picks a button.
  EXPECT_TRUE(Alert::handleKey(KeyEvent{Key::Enter, KeyPhase::Up, "enter"}));
  EXPECT_FALSE(Alert::handleKey(KeyEvent{Key::VolumeUp, KeyPhase::Down, "volumeUp"}));
  EXPECT_EQ(got, 0);
  EXPECT_EQ(Alert::openCount(), 1);
  Alert::cancelAll();
  EXPECT_FALSE(Alert::handleKey(KeyEvent{Key::Space, KeyPhase::Down, "space"}));
  EXPECT_EQ(got, 0) << "cancel calls no listener";
}

TEST_F(AlertFixture, AListenerMayOpenTheNextAlert) {
  std::shared_ptr<Alert> second;
  int secondPressed = 0;
  Alert::show("First", "", {"Next"},
              [&](int) { second = Alert::show("Second", "", {"Done"}, [&](int i) { secondPressed = i; }); });
  key(Key::Enter, "enter");
  ASSERT_TRUE(second);
  EXPECT_EQ(Alert::top(), second);
  // The count is 1, not 2, because the first alert was closed before its listener opened the
  // second.
  EXPECT_EQ(Alert::openCount(), 1);
  key(Key::Enter, "enter");
  EXPECT_EQ(secondPressed, 1);
  EXPECT_EQ(Alert::top(), nullptr);
}

TEST_F(AlertFixture, ButtonsAreOneToThree) {
  auto none = Alert::show("", "", {}, nullptr);
  EXPECT_EQ(none->buttons(), std::vector<std::string>{"OK"});
  auto many = Alert::show("", "", {"1", "2", "3", "4"}, nullptr);
  EXPECT_EQ(many->buttons().size(), 3u);
  // The three stack without overlapping, inside the screen.
  for (int i = 1; i <= 3; ++i) {
    // With three buttons, each centre must lie inside the 960-high screen and more than 60 below
    // the one before.
    Vec2 c = many->buttonCentre(i);
    EXPECT_GT(c.y, 0);
    EXPECT_LT(c.y, 960);
    if (i > 1) {
      EXPECT_GT(c.y - many->buttonCentre(i - 1).y, 60);
    }
  }
  // The first alert was never closed, so two are open here and the newer one is on top.
  EXPECT_EQ(Alert::top(), many);
}

TEST_F(AlertFixture, AlertsClosedFromOutsideAreForgotten) {
  int got = 0;
  auto a = Alert::show("", "", {"OK"}, [&](int i) { got = i; });
  resetForTests();  // tears the overlay down
  EXPECT_FALSE(a->isOpen());
  // The test still holds the alert through a, so a null top() comes from the closing and not from
  // the object having died.
  EXPECT_EQ(Alert::top(), nullptr);
  EXPECT_FALSE(Alert::handleKey(KeyEvent{Key::Enter, KeyPhase::Down, "enter"}));
  EXPECT_EQ(got, 0);
  // Starts the engine again so that TearDown runs against an initialised one, as after the other
  // tests.
  initForTests(60);
}

// There is no fixture here, so the test starts the engine itself and must reset it and close the
// fonts at the end.
TEST(WrapText, LinesStayWithinTheWidthAndKeepEveryWord) {
  initForTests(60);
  const std::string text = "one two three four five six seven eight nine ten eleven twelve\nlast";
  auto lines = wrapText(text, 26, 200);
  // The newline alone would give two lines, so a third proves that the width also breaks lines.
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "last");
  std::string joined;
  for (const auto& l : lines) {
    EXPECT_LE(fonts::measure(l, 26).x, 200) << l;
    joined += (joined.empty() ? "" : " ") + l;
  }
  // The lines rejoined with single spaces must equal the source with its newline turned into a
  // space, so no word is lost, repeated or split.
  EXPECT_EQ(joined, "one two three four five six seven eight nine ten eleven twelve last");
  // A word wider than the line stays whole.
  EXPECT_EQ(wrapText("Supercalifragilistic", 26, 10), std::vector<std::string>{"Supercalifragilistic"});
  resetForTests();
  fonts::closeAll();
}
