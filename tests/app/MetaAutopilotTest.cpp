#include <gtest/gtest.h>

#include "../meta/MetaTestKit.h"
#include "app/MetaAutopilot.h"
#include "core/RunState.h"
#include "meta/LotDialog1.h"
#include "meta/LotResultDialog.h"
#include "meta/MetaReport.h"
#include "meta/RetryGoldModeDialog.h"
#include "race/ReadyDialog.h"

namespace {

// The autoplay's player between runs: one lottery draw a menu visit when
// the gems pay for it, and the gold retry once per chain.
class MetaAutopilotTest : public metatest::MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    MetaAutopilot::resetForTests();
    MetaReport::resetForTests();
  }
  void TearDown() override {
    MetaAutopilot::resetForTests();
    MetaReport::resetForTests();
    MetaTest::TearDown();
  }
  // Frames with the autopilot looking at the screen after each.
  void play(double ms) {
    const int n = static_cast<int>(ms / engine::frameMs() + 0.5);
    for (int i = 0; i < n; ++i) {
      engine::runLogicFrame();
      MetaAutopilot::step();
    }
  }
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

}  // namespace
