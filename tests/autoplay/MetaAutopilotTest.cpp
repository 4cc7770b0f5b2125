#include <gtest/gtest.h>

#include <memory>

#include "../meta/MetaTestKit.h"
#include "../race/RaceTestSupport.h"
#include "app/Title.h"
#include "autoplay/MetaAutopilot.h"
#include "core/RunState.h"
#include "meta/LotDialog1.h"
#include "meta/LotResultDialog.h"
#include "meta/MetaReport.h"
#include "meta/RetryGoldModeDialog.h"
#include "meta/TobrelAd.h"
#include "race/ReadyDialog.h"

namespace {

// The autoplay's player between runs: one lottery draw a menu visit when
// the gems pay for it, and the gold retry once per chain.
class MetaAutopilotTest : public metatest::MetaTest {
 protected:
  void SetUp() override { MetaTest::SetUp(); }
  void TearDown() override { MetaTest::TearDown(); }
  // Frames with the autopilot looking at the screen after each.
  void play(double ms) {
    const int n = static_cast<int>(ms / engine::frameMs() + 0.5);
    for (int i = 0; i < n; ++i) {
      engine::runLogicFrame();
      pilot.step();
    }
  }
  MetaAutopilot pilot{nullptr};
};

TEST_F(MetaAutopilotTest, DrawsOnceAMenuVisitWhenTheGemsPayThenPlays) {
  SaveData::setLotGemNum(35);
  SaveData::setLife(3);
  MainMenu& m = MainMenu::open(*layer);
  play(9000);
  ASSERT_EQ(MetaReport::draws().size(), 1u);
  EXPECT_EQ(MetaReport::draws()[0].gemsLeft, 25);
  EXPECT_EQ(SaveData::getTotalGachaCount(), 1);
  EXPECT_EQ(DialogBase::showing<LotDialog1>(), nullptr);
  EXPECT_TRUE(m.isStarted());  // then it went on to play
}

TEST_F(MetaAutopilotTest, NineGemsGoStraightToPlay) {
  SaveData::setLotGemNum(9);
  MainMenu& m = MainMenu::open(*layer);
  play(3000);
  EXPECT_TRUE(MetaReport::draws().empty());
  EXPECT_TRUE(m.isStarted());
}

TEST_F(MetaAutopilotTest, TheRetryIsTakenForTheChainsFirstMissedPotOnly) {
  struct Case {
    int continues;
    std::string heard;
  };
  for (const Case& c : {Case{0, "retry"}, Case{1, "canceled"}}) {
    SCOPED_TRACE(c.continues);
    engine::setPlatform(engine::PlatformKind::Android);  // a phone with no video: the alert comes
    runState().continueCount = c.continues;
    std::string heard;
    RetryGoldModeDialog::open(*layer, [&](const DialogEvent& e) { heard = e.name; });
    play(3000);
    EXPECT_EQ(heard, c.heard);
    if (c.heard == "retry") {
      // The alert (no video here) was answered and the retry reported.
      EXPECT_EQ(engine::Alert::openCount(), 0);
      EXPECT_EQ(MetaReport::retries(), 1);
    }
  }
}

TEST_F(MetaAutopilotTest, TheReadyDialogIsPressed) {
  runState().continueCount = 0;
  ReadyDialog& ready = ReadyDialog::open(*layer);
  play(1500);
  EXPECT_FALSE(ready.readyButton().isEnabled);
  EXPECT_EQ(runState().continueCount, 1);
  EXPECT_EQ(runState().superDropNum, 1);
}

// The title's house advert, shown from the fourth play day, stood between
// --autoplay and the menu for good: the start button lay under it. The
// player waits for its close button, closes it, then starts.
TEST(MetaAutopilotTitle, ClosesTheTitlesAdvertThenStarts) {
  if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
  for (int days : {3, 4, 9}) {
    SCOPED_TRACE(days);
    racetest::enterScene("Title", 60, 0, [=] {
      engine::setPlatform(engine::PlatformKind::Android);  // a platform whose store the adverts lead to
      SaveData::setPlayingDayCount(days);
    });
    auto* title = dynamic_cast<Title*>(engine::SceneManager::current());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(TobrelAd::current() != nullptr, days > Title::START_AD_AFTER_DAYS);
    MetaAutopilot pilot([title] { return &title->startButton(); });
    // A patient player: the advert goes only once its close button has
    // shown for the patience time.
    const TobrelAd::Carousel* ad = TobrelAd::current();
    int closeShown = 0;
    for (int i = 0; i < 240 && !MainMenu::current(); ++i) {
      engine::runLogicFrame();
      if (ad && TobrelAd::current() == ad && ad->closeButton()->isVisible()) ++closeShown;
      pilot.step();
    }
    if (ad) {
      EXPECT_GE(closeShown * engine::frameMs(), MetaAutopilot::PATIENCE_MS);
    }
    EXPECT_EQ(TobrelAd::current(), nullptr);
    EXPECT_NE(MainMenu::current(), nullptr);
    MainMenu::dismiss();
    racetest::leave();
  }
}

}  // namespace
