/*
 * Plays touches, keys, system events and text through the engine's dispatch calls and checks which
 * listeners hear them. A touch is offered to the interceptor, then the overlay, then the stage,
 * topmost object first, until a listener returns true. An object that takes the focus gets the
 * later phases of that touch wherever the finger goes. Rectangles are placed by their centre, and
 * the touch points rely on it. Most listeners capture locals of the test body by reference, so
 * nothing may be dispatched once the body has returned.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineTestUtil.h"
#include "engine/Input.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

class InputTest : public enginetest::EngineTest {};

TEST_F(InputTest, TopmostListenerFirstAndTrueStopsTheSearch) {
  std::vector<std::string> got;
  // Centred at 100 and 120, the two cover x 50 to 150 and 70 to 170, so 110 is inside both and 60
  // only in below. The one added later lies on top.
  auto below = newRect(&stage(), 100, 100, 100, 100);
  auto above = newRect(&stage(), 120, 100, 100, 100);
  bool aboveHandles = false;
  below->setTouchListener([&](const TouchEvent&) {
    got.push_back("below");
    return true;
  });
  above->setTouchListener([&](const TouchEvent& e) {
    got.push_back("above");
    EXPECT_EQ(e.target, above.get());
    return aboveHandles;
  });
  dispatchTouch(TouchPhase::Began, 110, 100);
  EXPECT_EQ(got, (std::vector<std::string>{"above", "below"}));
  got.clear();
  aboveHandles = true;
  // The first touch was never ended; a second Began starts a new search all the same.
  dispatchTouch(TouchPhase::Began, 110, 100);
  EXPECT_EQ(got, (std::vector<std::string>{"above"}));
  got.clear();
  dispatchTouch(TouchPhase::Began, 60, 100);  // only below is there
  EXPECT_EQ(got, (std::vector<std::string>{"below"}));
}

TEST_F(InputTest, HiddenOrUntestableObjectsAreSkipped) {
  int hits = 0;
  auto g = newGroup(&stage());
  auto r = newRect(g.get(), 50, 50, 20, 20);
  r->setTouchListener([&](const TouchEvent&) {
    ++hits;
    return true;
  });
  r->setAlpha(0);  // still catches touches, like a blocker
  dispatchTouch(TouchPhase::Began, 50, 50);
  EXPECT_EQ(hits, 1);
  g->setVisible(false);
  dispatchTouch(TouchPhase::Began, 50, 50);
  EXPECT_EQ(hits, 1);
  // Shown again first, so that the unchanged count can only come from the hit-test flag.
  g->setVisible(true);
  r->setHitTestable(false);
  dispatchTouch(TouchPhase::Began, 50, 50);
  EXPECT_EQ(hits, 1);
}

TEST_F(InputTest, HitTestUsesTheTurnedRectangle) {
  int hits = 0;
  // Covers x 200 to 400 and y 295 to 305. The quarter turn about the centre swaps the two spans,
  // so 380,300 falls outside and 302,380 comes inside.
  auto r = newRect(&stage(), 300, 300, 200, 10);
  r->setRotation(90);  // now tall and thin
  r->setTouchListener([&](const TouchEvent&) {
    ++hits;
    return true;
  });
  dispatchTouch(TouchPhase::Began, 380, 300);  // inside the old shape only
  EXPECT_EQ(hits, 0);
  dispatchTouch(TouchPhase::Began, 302, 380);
  EXPECT_EQ(hits, 1);
}

TEST_F(InputTest, FocusTakesLaterPhasesAndEndsWithTheTouch) {
  std::vector<TouchPhase> aPhases;
  int bHits = 0;
  auto a = newRect(&stage(), 100, 100, 50, 50);
  auto b = newRect(&stage(), 400, 400, 50, 50);
  a->setTouchListener([&](const TouchEvent& e) {
    aPhases.push_back(e.phase);
    if (e.phase == TouchPhase::Began) setFocus(a.get());
    // The start point stays at Began's 100 in every phase, even with the finger at 400.
    EXPECT_FLOAT_EQ(e.xStart, 100);
    return true;
  });
  b->setTouchListener([&](const TouchEvent&) {
    ++bHits;
    return true;
  });
  dispatchTouch(TouchPhase::Began, 100, 100);
  dispatchTouch(TouchPhase::Moved, 400, 400);  // over b, but a has the focus
  // Ended still goes to a and drops the focus afterwards; nothing here clears it by hand.
  dispatchTouch(TouchPhase::Ended, 400, 400);
  EXPECT_EQ(aPhases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
  EXPECT_EQ(bHits, 0);
  dispatchTouch(TouchPhase::Began, 400, 400);  // a new touch is hit-tested again
  EXPECT_EQ(bHits, 1);
}

// Losing the focused object is not the same as releasing the focus. Removal swallows the rest of
// the touch, while setFocus(nullptr) sends the next phase back to the hit test. Without the first
// rule, lifting the finger after a dialog closes would press whatever lay beneath it.
TEST_F(InputTest, TouchWhoseFocusWasRemovedGoesNowhere) {
  int belowHits = 0;
  auto below = newRect(&stage(), 100, 100, 200, 200);
  below->setTouchListener([&](const TouchEvent&) {
    ++belowHits;
    return true;
  });
  auto button = newRect(&stage(), 100, 100, 50, 50);
  button->setTouchListener([&](const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) setFocus(button.get());
    return true;
  });
  dispatchTouch(TouchPhase::Began, 100, 100);
  button->removeSelf();  // its dialog closed under the finger
  dispatchTouch(TouchPhase::Moved, 110, 110);
  dispatchTouch(TouchPhase::Ended, 110, 110);
  EXPECT_EQ(belowHits, 0);
  dispatchTouch(TouchPhase::Began, 110, 110);  // a fresh touch reaches it
  EXPECT_EQ(belowHits, 1);
  // Focus released on purpose: later phases are hit-tested again.
  auto grab = newRect(&stage(), 400, 400, 50, 50);
  grab->setTouchListener([&](const TouchEvent& e) {
    // Moved clears the focus, so Ended at 100,100 is searched for and lands on below, taking its
    // count from 1 to 2.
    setFocus(e.phase == TouchPhase::Began ? grab.get() : nullptr);
    return true;
  });
  dispatchTouch(TouchPhase::Began, 400, 400, 2);
  dispatchTouch(TouchPhase::Moved, 400, 400, 2);  // releases
  dispatchTouch(TouchPhase::Ended, 100, 100, 2);
  EXPECT_EQ(belowHits, 2);
}

TEST_F(InputTest, ListenerMayRemoveItsOwnObject) {
  int hits = 0;
  auto r = newRect(&stage(), 100, 100, 50, 50);
  // The raw pointer is taken before r.reset(); r captured by reference would be null by the time
  // of the touch.
  r->setTouchListener([&hits, raw = r.get()](const TouchEvent&) {
    ++hits;
    // This drops the stage's reference while the object's own listener is still running, and the
    // false below lets the search go on after it.
    raw->removeSelf();
    return false;
  });
  r.reset();  // the stage held the only other reference
  dispatchTouch(TouchPhase::Began, 100, 100);
  dispatchTouch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(hits, 1);
}

TEST_F(InputTest, OverlayAndInterceptorComeFirst) {
  // The listeners all return true, so the single name in got tells who was asked first.
  std::vector<std::string> got;
  auto onStage = newRect(&stage(), 100, 100, 50, 50);
  onStage->setTouchListener([&](const TouchEvent&) {
    got.push_back("stage");
    return true;
  });
  auto overlay = newRect(&systemOverlay(), 100, 100, 50, 50);
  overlay->setTouchListener([&](const TouchEvent&) {
    got.push_back("overlay");
    return true;
  });
  dispatchTouch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(got, (std::vector<std::string>{"overlay"}));
  got.clear();
  setTouchInterceptor([&](const TouchEvent&) {
    got.push_back("intercept");
    return true;
  });
  dispatchTouch(TouchPhase::Began, 100, 100);
  EXPECT_EQ(got, (std::vector<std::string>{"intercept"}));
}

TEST_F(InputTest, KeysSystemAndTextReachTheirListeners) {
  std::vector<std::string> keys;
  setKeyListener([&](const KeyEvent& e) {
    keys.push_back(e.name);
    // dispatchKey hands this answer back to its caller: true for back, false for volumeUp.
    return e.key != Key::VolumeUp;
  });
  KeyEvent back;
  back.key = Key::Back;
  back.name = "back";
  EXPECT_TRUE(dispatchKey(back));
  KeyEvent vol;
  vol.key = Key::VolumeUp;
  vol.name = "volumeUp";
  EXPECT_FALSE(dispatchKey(vol));
  EXPECT_EQ(keys, (std::vector<std::string>{"back", "volumeUp"}));

  std::vector<SystemEventType> sys;
  setSystemListener([&](SystemEventType t) { sys.push_back(t); });
  dispatchSystem(SystemEventType::Suspend);
  dispatchSystem(SystemEventType::Resume);
  EXPECT_EQ(sys, (std::vector<SystemEventType>{SystemEventType::Suspend, SystemEventType::Resume}));

  std::string typed;
  setTextInputListener([&](const std::string& t, bool editing) {
    if (!editing) typed += t;
  });
  dispatchTextInput("ab", false);
  dispatchTextInput("x", true);
  EXPECT_EQ(typed, "ab");
}

}  // namespace
