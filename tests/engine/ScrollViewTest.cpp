// The horizontal scroll view: drags, clamping, timed scrolls on logic time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/render/Display.h"
#include "engine/render/ScrollView.h"

using namespace engine;

namespace {

struct ScrollFixture : ::testing::Test {
  std::shared_ptr<ScrollView> view;
  std::vector<TouchPhase> seen;
  void SetUp() override {
    initForTests(60);
    view = ScrollView::create(&stage(), 0, 0, 640, 960);
    // Rects are placed by their centre: page 0 spans 0 to 640, page 4 spans 2560 to 3200.
    for (int page = 0; page < 5; ++page) newRect(&view->content(), page * 640 + 320.0f, 480, 640, 960);
    view->setListener([this](const TouchEvent& e) {
      seen.push_back(e.phase);
      return true;
    });
  }
  void TearDown() override {
    // Let go first, so the fixture holds no display object past the engine reset.
    view.reset();
    resetForTests();
  }
  // One whole touch with the same id throughout, in two equal moves that add up to x1 - x0.
  static void drag(float x0, float x1) {
    dispatchTouch(TouchPhase::Began, x0, 500, 1);
    dispatchTouch(TouchPhase::Moved, (x0 + x1) / 2, 500, 1);
    dispatchTouch(TouchPhase::Moved, x1, 500, 1);
    dispatchTouch(TouchPhase::Ended, x1, 500, 1);
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) runLogicFrame();
  }
};

}  // namespace

TEST_F(ScrollFixture, ADragMovesTheContentWithTheFingerWithinTheEnds) {
  EXPECT_FLOAT_EQ(view->scrollWidth(), 3200);
  // The view's width less the content's: 640 - 3200 = -2560, where the last page just fills the
  // view.
  EXPECT_FLOAT_EQ(view->minContentX(), -2560);
  drag(500, 200);
  EXPECT_FLOAT_EQ(view->contentX(), -300);
  EXPECT_EQ(seen,
            (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended}));
  drag(100, 600);  // past the left end
  // From -300 the finger's +500 would give 200; the content stops at 0.
  EXPECT_FLOAT_EQ(view->contentX(), 0);
  // Ten drags of -600 ask for -6000, far beyond the right end.
  for (int i = 0; i < 10; ++i) drag(600, 0);
  EXPECT_FLOAT_EQ(view->contentX(), -2560);
}

TEST_F(ScrollFixture, WithScrollingOffTouchesStillReachTheListener) {
  view->setScrollEnabled(false);
  drag(500, 100);
  EXPECT_FLOAT_EQ(view->contentX(), 0);
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ScrollFixture, ScrollToPositionTakesItsTimeOnLogicTime) {
  int done = 0;
  view->scrollToPosition(-1280, 200, [&] { ++done; });
  EXPECT_TRUE(view->isScrolling());
  // Half of the 200 ms. The checks ask just for a place between the ends, so they don't depend on
  // the easing curve.
  frames(6);  // 100 ms
  EXPECT_LT(view->contentX(), 0);
  EXPECT_GT(view->contentX(), -1280);
  EXPECT_EQ(done, 0);
  frames(8);
  EXPECT_FLOAT_EQ(view->contentX(), -1280);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(view->isScrolling());
  frames(5);
  EXPECT_EQ(done, 1);

  view->scrollToPosition(-99999, 0, [&] { ++done; });  // at once, clamped
  EXPECT_FLOAT_EQ(view->contentX(), -2560);
  EXPECT_EQ(done, 2);
}

TEST_F(ScrollFixture, ATouchOrALaterScrollCutsAScrollShort) {
  int first = 0, second = 0;
  view->scrollToPosition(-1280, 500, [&] { ++first; });
  frames(3);
  dispatchTouch(TouchPhase::Began, 300, 300, 1);
  float held = view->contentX();
  // 40 frames are about 667 ms, longer than the whole scroll, so one still running would have
  // reached its end.
  frames(40);
  EXPECT_FLOAT_EQ(view->contentX(), held);
  dispatchTouch(TouchPhase::Ended, 300, 300, 1);
  view->scrollToPosition(-640, 100, [&] { ++first; });
  view->scrollToPosition(0, 100, [&] { ++second; });
  frames(10);
  // Counts both scrolls that were cut short, the one stopped by the touch and the one replaced by
  // a later call.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(view->contentX(), 0);
}

TEST_F(ScrollFixture, AViewRemovedWhileScrollingCallsNothing) {
  int done = 0;
  view->scrollToPosition(-640, 200, [&] { ++done; });
  // The fixture still holds the view, so it is the removal that silences the scroll, not the
  // object's destruction.
  view->removeSelf();
  frames(20);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(liveTweens(), 0u);
}
