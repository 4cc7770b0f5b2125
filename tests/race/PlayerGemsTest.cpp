// Gem pickups: what the report carries for normal, line-end and big gems,
// the connect bonus of unbroken chains, and pickups through the physics.
#include <gtest/gtest.h>

#include "RiderTestKit.h"

using ridertest::RiderRig;

namespace {

class PlayerGemsTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.addPlayer(350); }

  engine::DisplayPtr gem(Attr2 kind, const std::string& color = "blue") {
    auto g = rig.addThing(Attr::ItemScore, kind);
    bodyAttr(g.get())->color = color;
    return g;
  }
  // A line of n normal gems and its line-end gem.
  std::vector<engine::DisplayPtr> line(int n, engine::DisplayPtr* last) {
    std::vector<engine::DisplayPtr> gems;
    for (int i = 0; i < n; ++i) gems.push_back(gem(Attr2::Normal));
    *last = gem(Attr2::Last);
    for (auto& g : gems) bodyAttr(last->get())->scoreObjs.push_back(g);
    return gems;
  }
  // Hands the gem over as a pre-contact, which is handled at once without a frame, and returns the
  // newest report. The reference points into rig.reports, so finish with it before the next
  // pickup. A gem that gives no report would leave an older one at the back, so tests of refused
  // pickups call pre themselves.
  const RiderReport& take(const engine::DisplayPtr& g) {
    RiderRig::pre(*rig.player, g);
    return rig.reports.back();
  }

  RiderRig rig;
};

// A full line pays 5 for the line end plus its points: 25 gems give 15 points, so getDropNum is 5
// + 15 = 20. The line end joins the chain too, which makes 26.
TEST_F(PlayerGemsTest, FullLineOfTwentyFiveGivesGradeThree) {
  engine::DisplayPtr last;
  auto gems = line(25, &last);
  for (auto& g : gems) {
    const auto& r = take(g);
    EXPECT_EQ(r.type, Attr2::Normal);
    EXPECT_EQ(r.getDropNum, 1);
  }
  rig.course.excites.clear();
  const auto& r = take(last);
  EXPECT_EQ(r.action, RiderAction::GetDrop);
  EXPECT_EQ(r.type, Attr2::Last);
  EXPECT_TRUE(r.isAllGet);
  EXPECT_FALSE(r.isMaxBigGem);
  EXPECT_EQ(r.getNum, 3);
  EXPECT_EQ(r.getPoint, 15);
  EXPECT_EQ(r.getDropNum, 20);
  EXPECT_FALSE(r.connectBonus.has_value());
  EXPECT_EQ(r.color, "blue");
  EXPECT_EQ(rig.course.excites, std::vector<int>{15});
  EXPECT_EQ(runState().itemConnectGetNum, 26);
}

TEST_F(PlayerGemsTest, LineWithAMissedGemGivesOnlyTheLineEnd) {
  engine::DisplayPtr last;
  auto gems = line(25, &last);
  for (size_t i = 0; i < gems.size(); ++i)
    if (i != 12) take(gems[i]);
  rig.course.excites.clear();
  const auto& r = take(last);
  EXPECT_FALSE(r.isAllGet);
  // One gap drops the grade to the lowest, and its 1 point is not paid: getDropNum stays at 5,
  // where a full line of 5 gems gives 6.
  EXPECT_EQ(r.getDropNum, 5);
  EXPECT_EQ(r.getNum, 1);
  EXPECT_EQ(r.getPoint, 1);
  EXPECT_TRUE(rig.course.excites.empty());
}

TEST_F(PlayerGemsTest, LineGradeFollowsTheLineLength) {
  struct Case {
    int n, getNum, getPoint;
  };
  // 9 and 10 stand on either side of a grade step. From 45 to 60 gems the grade still rises, while
  // the points stay at 100.
  const Case cases[] = {{5, 1, 1}, {9, 1, 1}, {10, 2, 5}, {25, 3, 15}, {30, 4, 30}, {45, 5, 100}, {60, 7, 100}};
  for (const auto& c : cases) {
    engine::DisplayPtr last;
    // The chain runs on from case to case. It stands at 84 after the line of 30, so the hundredth
    // gem is a normal one in the line of 45, and the last two line ends fall on 130 and 191. New
    // cases shift these counts.
    for (auto& g : line(c.n, &last)) take(g);
    const auto& r = take(last);
    EXPECT_EQ(r.getNum, c.getNum) << c.n;
    EXPECT_EQ(r.getPoint, c.getPoint) << c.n;
    EXPECT_EQ(r.getDropNum, 5 + c.getPoint) << c.n;
  }
}

TEST_F(PlayerGemsTest, ConnectBonusEveryHundredGems) {
  struct Case {
    int before, bonus, drop;
  };
  // The gem itself raises 99 to 100, so the bonus is 1 and getDropNum is 1 + 400; at 200 it is 1 +
  // 800.
  const Case cases[] = {{99, 1, 401}, {199, 2, 801}};
  for (const auto& c : cases) {
    runState().itemConnectGetNum = c.before;
    const auto& r = take(gem(Attr2::Normal));
    ASSERT_TRUE(r.connectBonus.has_value());
    EXPECT_EQ(*r.connectBonus, c.bonus);
    EXPECT_EQ(r.getDropNum, c.drop);
  }
  runState().itemConnectGetNum = 98;
  EXPECT_FALSE(take(gem(Attr2::Normal)).connectBonus.has_value());
}

TEST_F(PlayerGemsTest, BigGemsDoNotCountInTheChain) {
  runState().itemConnectGetNum = 99;
  const auto& r = take(gem(Attr2::Big));
  EXPECT_FALSE(r.connectBonus.has_value());
  EXPECT_EQ(runState().itemConnectGetNum, 99);
}

TEST_F(PlayerGemsTest, ThirdBigGemSummonsThePotAndAFourthGivesNothing) {
  for (int n = 1; n <= 2; ++n) {
    const auto& r = take(gem(Attr2::Big, "red"));
    EXPECT_EQ(r.type, Attr2::Big);
    EXPECT_EQ(r.getDropNum, 40);
    EXPECT_FALSE(r.isMaxBigGem);
    EXPECT_EQ(runState().superDropNum, n);
  }
  const auto& third = take(gem(Attr2::Big));
  EXPECT_TRUE(third.isMaxBigGem);
  EXPECT_EQ(third.getDropNum, 40);
  EXPECT_EQ(rig.course.excites.back(), 100);
  EXPECT_EQ(rig.course.dbAppear, std::vector<bool>{true});

  // The report still comes but is worth 0. superDropNum stops at 3 while superDropCnt goes on
  // counting.
  const auto& fourth = take(gem(Attr2::Big));
  EXPECT_EQ(fourth.getDropNum, 0);
  EXPECT_FALSE(fourth.isMaxBigGem);
  EXPECT_EQ(runState().superDropNum, 3);
  EXPECT_EQ(runState().superDropCnt, 4);
  EXPECT_EQ(rig.course.dbAppear.size(), 1u);
}

TEST_F(PlayerGemsTest, TakenGemIsHiddenAndGivesNothingMore) {
  auto g = gem(Attr2::Normal);
  take(g);
  EXPECT_FALSE(g->isVisible());
  EXPECT_TRUE(bodyAttr(g.get())->already);
  RiderRig::pre(*rig.player, g);
  EXPECT_EQ(rig.reports.size(), 1u);
}

TEST_F(PlayerGemsTest, CrashedRiderTakesNoGems) {
  rig.player->gameover();
  // Drops the crash's own report, so that an empty list means no gem was taken.
  rig.reports.clear();
  RiderRig::pre(*rig.player, gem(Attr2::Normal));
  EXPECT_TRUE(rig.reports.empty());
}

TEST(PlayerGemsPhysics, RidingThroughAGemTakesItWithoutStopping) {
  RiderRig rig;
  rig.addGround();
  rig.addPlayer(350);
  ASSERT_TRUE(rig.settle(*rig.player));
  auto g = rig.addBox(Attr::ItemScore, Attr2::Normal, 100, -25, 20, 20);
  bodyAttr(g.get())->color = "green";
  // Runs for one second of frames at most, so a rider held up by the gem fails the checks below
  // instead of looping forever.
  for (int i = 0; i < engine::fps() && rig.player->x() < 150; ++i) rig.frames(1);
  ASSERT_EQ(rig.reports.size(), 1u);
  EXPECT_EQ(rig.reports[0].color, "green");
  EXPECT_FALSE(g->isVisible());
  EXPECT_GT(rig.player->x(), 150);
  EXPECT_GT(rig.player->velocity().x, 300);
}

}  // namespace
