/*
 * Drives the TobrelAd carousel with simulated touches, back presses and frames, and checks what it
 * shows, what it reports to its listener and what it asks of the platform bridge. The pure
 * snapping rules are tested first without a scene. The other tests open an ad on the fixture's
 * layer and wait out its intro before touching it, since input has no effect until the blocker is
 * gone. Events gather in one vector per test, and bridge calls are cleared just before the step
 * under test so that earlier ones don't count.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "meta/TobrelAd.h"
#include "support/MetaFixture.h"

namespace {

class TobrelAdTest : public MetaFixture {
 protected:
  // Skipping here still lets gtest run TearDown(), so the base fixture is set up before the image
  // check and is taken down either way.
  void SetUp() override {
    MetaFixture::SetUp();
    if (!haveImages({"tobrel_ad_slimepop.png", "tobrel_ad_close.png", "scroll_blocker.png"}))
      GTEST_SKIP() << "generated images not built yet";
  }
  void TearDown() override { MetaFixture::TearDown(); }
  // Opens the ad in list mode and hands back the live carousel. The reference is for use up to the
  // step that closes the ad.
  TobrelAd::Carousel& showList() {
    TobrelAd::Options o;
    o.type = "list";
    o.analytics = "LinkAtButton";
    o.listener = [this](const DialogEvent& e) { events.push_back(e.name); };
    TobrelAd::show(*layer, o);
    return *TobrelAd::current();
  }
  // A finger drag from x0 to x1 at y 480, moving every frame by step points.
  void drag(float x0, float x1, float step) {
    engine::dispatchTouch(engine::TouchPhase::Began, x0, 480);
    const float dir = x1 < x0 ? -1.0f : 1.0f;
    // The last step is shortened to land exactly on x1: from 500 to 380 by 40 the finger visits
    // 460, 420 and 380. Running a frame after each move makes step the speed of the drag, which is
    // what tells a flick from a slow drag.
    for (float x = x0; dir * (x1 - x) > 0;) {
      x += dir * std::min(step, std::fabs(x1 - x));
      engine::dispatchTouch(engine::TouchPhase::Moved, x, 480);
      frames(1);
    }
    engine::dispatchTouch(engine::TouchPhase::Ended, x1, 480);
  }
  std::vector<std::string> events;
};

// Pages are 640 points wide, so page n rests at -640 * n and the last of five at -2560. The recent
// positions decide first: -140 after -20 and -80 is a flick and goes to -640, although 0 is
// nearer. Without a flick the nearest page wins, with the border at half a page, 320 points.
TEST(TobrelAdSnap, FlicksTurnAPageSlowDragsSpringToTheNearest) {
  struct Case {
    float x;
    std::vector<float> recent;
    float target;
  };
  for (const Case& c : {
           Case{-140, {-20, -80, -140}, -640},         // fast flick left on the first page
           Case{-200, {-195, -198, -200}, 0},          // slow drag under half a page springs back
           Case{-400, {-395, -398, -400}, -640},       // slow drag past half a page
           Case{-600, {-700, -650, -600}, 0},          // flick right from the second page
           Case{-2600, {-2540, -2570, -2600}, -2560},  // flick left on the last page stays
           Case{-50, {-50}, 0},                        // too few positions: nearest page
       }) {
    EXPECT_FLOAT_EQ(TobrelAd::snapTarget(c.x, c.recent, 5), c.target) << c.x;
  }
  // Longer ways take longer, and the sign doesn't matter: -600 gives 200, not the short time of a
  // small value.
  EXPECT_DOUBLE_EQ(TobrelAd::snapMs(20), 100);
  EXPECT_DOUBLE_EQ(TobrelAd::snapMs(240), 150);
  EXPECT_DOUBLE_EQ(TobrelAd::snapMs(-600), 200);
}

TEST_F(TobrelAdTest, TheListRunsItsIntroBehindTheBlockerThenTheCloseButtonShows) {
  TobrelAd::Carousel& c = showList();
  EXPECT_TRUE(c.isList());
  // The intro starts on the fifth page and slides back to the first.
  EXPECT_FLOAT_EQ(c.view().contentX(), -4 * 640.0f);
  EXPECT_TRUE(c.hasBlocker());
  EXPECT_FALSE(c.closeButton()->isVisible());
  ModalStack::back();  // the intro: nothing
  runMs(500);
  EXPECT_TRUE(events.empty());
  runMs(600);
  EXPECT_FLOAT_EQ(c.view().contentX(), 0);
  EXPECT_FALSE(c.hasBlocker());
  EXPECT_TRUE(c.closeButton()->isVisible());
  EXPECT_EQ(c.row(), 1);
  ModalStack::back();
  EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
  EXPECT_EQ(layer->numChildren(), 0);
}

TEST_F(TobrelAdTest, AFastFlickTurnsThePageAndASlowDragSpringsBack) {
  TobrelAd::Carousel& c = showList();
  runMs(1100);
  drag(500, 380, 40);  // 120 points in three quick moves
  EXPECT_TRUE(c.hasBlocker());
  EXPECT_FALSE(c.isTapCandidate());
  runMs(250);
  EXPECT_FLOAT_EQ(c.view().contentX(), -640);
  EXPECT_EQ(c.row(), 2);
  EXPECT_FALSE(c.hasBlocker());

  drag(500, 300, 5);  // 200 points, slowly: under half a page
  runMs(250);
  EXPECT_FLOAT_EQ(c.view().contentX(), -640);
  EXPECT_EQ(c.row(), 2);
  EXPECT_TRUE(events.empty());
}

// Without a bridge the tap neither reports an event nor closes the ad. With one, it opens the
// store page of the row on show, and the ad stays open until its close button is tapped.
TEST_F(TobrelAdTest, ATapOpensTheStorePageOnlyWithTheBridge) {
  TobrelAd::Carousel& c = showList();
  runMs(1100);
  tap(320, 480);  // no bridge: nothing
  EXPECT_TRUE(events.empty());
  EXPECT_NE(TobrelAd::current(), nullptr);
  useBridge(engine::PlatformKind::Android);
  drag(500, 380, 40);
  runMs(250);
  bridge->calls.clear();
  tap(320, 480);
  // The table counts from 0 and row() from 1, so the second page after the flick is entry 1.
  const TobrelAd::Row& second = TobrelAd::table()[1];
  EXPECT_EQ(bridge->callsStartingWith("showTobrelApp"),
            (std::vector<std::string>{std::string("showTobrelApp(") + second.androidId + ")"}));
  ASSERT_EQ(bridge->callsStartingWith("sendAnalyticsEvent").size(), 1u);
  EXPECT_NE(bridge->callsStartingWith("sendAnalyticsEvent")[0].find(std::string("LinkAtButton:") + second.label),
            std::string::npos);
  tapOn(*c.closeButton());
  EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
}

TEST_F(TobrelAdTest, SingleModeZoomsInAndEveryReleaseIsATap) {
  useBridge(engine::PlatformKind::IOS);
  TobrelAd::Options o;
  o.type = "single";
  o.analytics = "LinkAtStart";
  // Counted from 1 as well: index 3 shows table entry 2, whose iosId is expected below.
  o.index = 3;
  o.listener = [this](const DialogEvent& e) { events.push_back(e.name); };
  TobrelAd::show(*layer, o);
  TobrelAd::Carousel& c = *TobrelAd::current();
  EXPECT_FALSE(c.closeButton()->isVisible());
  ModalStack::back();
  runMs(600);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(c.closeButton()->isVisible());
  bridge->calls.clear();
  drag(500, 100, 60);  // however far the finger moved
  EXPECT_FLOAT_EQ(c.view().contentX(), 0);
  EXPECT_EQ(bridge->callsStartingWith("showTobrelApp"),
            (std::vector<std::string>{std::string("showTobrelApp(") + TobrelAd::table()[2].iosId + ")"}));
  ModalStack::back();
  EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
}

}  // namespace
