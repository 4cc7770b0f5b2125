#include <gtest/gtest.h>

#include "RaceTestSupport.h"
#include "core/Registries.h"
#include "engine/Runtime.h"
#include "race/GameHud.h"

namespace {

// A banner and a pop-up both want the spot under the score; these run the
// HUD on its own layer with registries the test can pause.
class GameHudNoticeTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!racetest::haveAssets()) GTEST_SKIP() << "the generated images are not built";
    engine::initForTests(GetParam());
    layer_ = engine::newGroup(&engine::stage());
    hud_ = std::make_unique<GameHud>(*layer_, timers_, tweens_);
    hud_->build(0, false, "none", 0);
  }
  void TearDown() override {
    hud_.reset();
    tweens_.cancelAll();
    timers_.cancelAll();
    racetest::leave();
  }

  static bool overlap(const engine::Bounds& a, const engine::Bounds& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
  }
  // The notices a player can actually see: on the layer and not faded out.
  std::vector<engine::DisplayPtr> visible() const {
    std::vector<engine::DisplayPtr> v;
    for (auto& n : hud_->liveNotices())
      if (n->alpha() > 0.2f && n->xScale() > 0.2f) v.push_back(n);
    return v;
  }

  engine::GroupPtr layer_;
  TimerManager timers_;
  TransitionManager tweens_;
  std::unique_ptr<GameHud> hud_;
};

// A connect bonus and a grade come in the same frame at the rider's top,
// and connect bonuses come in runs: each stays readable, none over another,
// and each keeps its look (colour, size, growth).
TEST_P(GameHudNoticeTest, TipsDueTogetherStackAndNeverOverlap) {
  hud_->showTip("Connect bonus!! +400", 300, 500);
  hud_->showTip("Great!! +15", 305, 500);
  engine::runLogicFrame();
  hud_->showTip("Connect bonus!! +800", 300, 500);
  const auto tips = hud_->liveTips();
  ASSERT_EQ(tips.size(), 3u);
  EXPECT_FLOAT_EQ(tips[0]->y(), 500);
  EXPECT_LT(tips[1]->y(), tips[0]->y());
  EXPECT_LT(tips[2]->y(), tips[1]->y());
  for (int i = 0; i < static_cast<int>(GameHud::TIP_GROW_MS / engine::frameMs()) + 2; ++i) {
    engine::runLogicFrame();
    auto live = hud_->liveTips();
    for (size_t a = 0; a < live.size(); ++a)
      for (size_t b = a + 1; b < live.size(); ++b)
        ASSERT_FALSE(overlap(live[a]->contentBounds(), live[b]->contentBounds())) << "frame " << i;
  }
  for (auto& t : tips) EXPECT_NEAR(t->xScale(), GameHud::TIP_SCALE, 0.05f);
  // Once those have stopped growing and are rising away, a new tip takes the
  // rider's spot again; a tip far along the screen never moves for them.
  hud_->showTip("Good!! +1", 300, 500);
  hud_->showTip("Good!! +1", 40, 800);
  const auto later = hud_->liveTips();
  EXPECT_FLOAT_EQ(later[later.size() - 2]->y(), 500);
  EXPECT_FLOAT_EQ(later.back()->y(), 800);
}

TEST_P(GameHudNoticeTest, BannerAndPopupDueTogetherTakeTurnsAndNeverOverlap) {
  hud_->showDistance("500m achieved!!!");
  hud_->showPopup("toast_magic_pot.png");
  EXPECT_EQ(hud_->waitingNotices(), 1u);
  ASSERT_EQ(hud_->liveNotices().size(), 1u);
  const auto banner = hud_->liveNotices().front();

  bool popupSeen = false;
  for (int i = 0; i < static_cast<int>(9000 / engine::frameMs()); ++i) {
    engine::runLogicFrame();
    const auto v = visible();
    for (size_t a = 0; a < v.size(); ++a)
      for (size_t b = a + 1; b < v.size(); ++b)
        ASSERT_FALSE(overlap(v[a]->contentBounds(), v[b]->contentBounds())) << "frame " << i;
    for (auto& n : v)
      if (n != banner) popupSeen = true;
  }
  EXPECT_TRUE(popupSeen) << "the waiting pop-up was never shown";
  EXPECT_EQ(hud_->waitingNotices(), 0u);
  EXPECT_TRUE(hud_->liveNotices().empty()) << "a notice was left behind";
}

TEST_P(GameHudNoticeTest, WaitingPopupShowsAtItsOwnSpotAndFullSize) {
  hud_->showPopup("toast_gold_mode.png");
  hud_->showPopup("toast_magic_pot.png");
  hud_->showDistance("1000m achieved!!!");
  EXPECT_EQ(hud_->waitingNotices(), 2u);
  racetest::runMs(GameHud::POPUP_TURN_MS + 1200);
  auto live = visible();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_FLOAT_EQ(live.front()->x(), 320);
  EXPECT_FLOAT_EQ(live.front()->y(), 230);
  EXPECT_NEAR(live.front()->xScale(), 0.5f, 0.02f);
  // The banner comes last, in the order they were due.
  racetest::runMs(GameHud::POPUP_TURN_MS);
  live = visible();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_FLOAT_EQ(live.front()->y(), 220);
  EXPECT_EQ(hud_->waitingNotices(), 0u);
}

TEST_P(GameHudNoticeTest, PausedRaceHoldsTheWaitingNotice) {
  hud_->showPopup("toast_gold_mode.png");
  hud_->showPopup("toast_magic_pot.png");
  timers_.pauseAll();
  tweens_.pauseAll();
  racetest::runMs(10000);
  EXPECT_EQ(hud_->waitingNotices(), 1u);
  timers_.resumeAll();
  tweens_.resumeAll();
  racetest::runMs(GameHud::POPUP_TURN_MS + 100);
  EXPECT_EQ(hud_->waitingNotices(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothRates, GameHudNoticeTest, ::testing::Values(30, 60));

}  // namespace
