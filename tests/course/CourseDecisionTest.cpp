#include "CourseFixture.h"

namespace {

class CourseDecisions : public CourseFixture {
 protected:
  void SetUp() override {
    CourseFixture::SetUp();
    makeCourse();
    course->createRoad(640, 0);
    script({});
  }
  void decide(std::initializer_list<int64_t> v) {
    draws->values.assign(v.begin(), v.end());
    course->decideCourseType();
    EXPECT_TRUE(draws->values.empty()) << "not every scripted draw was used";
  }
  // N = 800: no step or hole; no small pattern, gimmick or sequence; a plain slope (50, 10).
  void plain() { decide({800, 200, 100, 5}); }
};

TEST_F(CourseDecisions, StepThenCooldownOfThreeDecisions) {
  const float y0 = st().cursorY;
  decide({5, 1, 25, 2});  // N mod 7 != 0: a drop of 25, not turned into a rise
  EXPECT_EQ(st().lastType, PieceType::Step);
  EXPECT_FLOAT_EQ(st().cursorY, y0 + 25);
  EXPECT_EQ(st().stepCooldown, 3);
  plain();
  plain();
  // Cooldown at 1: the step is refused and the decision falls through to a plain slope.
  const float x0 = st().cursorX;
  decide({5, 1, 200, 100, 5});
  EXPECT_EQ(st().lastType, PieceType::Slope);
  EXPECT_FLOAT_EQ(st().cursorX, x0 + 50);
  EXPECT_EQ(st().stepCooldown, 0);
  decide({5, 1, 25, 2});
  EXPECT_EQ(st().lastType, PieceType::Step);
}

TEST_F(CourseDecisions, DeepDropAndEarlyRiseWithItsArc) {
  const float y0 = st().cursorY;
  decide({7, 2, 5});  // N mod 7 == 0: 40 + 10 x 5
  EXPECT_FLOAT_EQ(st().cursorY, y0 + 90);
  st().stepCooldown = 0;
  st().lastType = PieceType::Slope;
  st().excite = 80;
  decide({5, 1, 20, 1});  // a rise of 20 at distance 0 comes with a gem arc
  EXPECT_FLOAT_EQ(st().cursorY, y0 + 70);
  EXPECT_FALSE(st().objects.empty());
}

TEST_F(CourseDecisions, HoleCooldownAndNoHoleAfterAStep) {
  const float x0 = st().cursorX;
  decide({5, 3, 2, 20});  // hole of width 20, no gems, then S(120, -3)
  EXPECT_FLOAT_EQ(st().cursorX, x0 + 20 + 120);
  EXPECT_EQ(st().holeCooldown, 1);
  EXPECT_TRUE(st().objects.empty());
  // Cooldown 1 refuses the next hole.
  decide({5, 3, 200, 100, 5});
  EXPECT_EQ(st().lastType, PieceType::Slope);
  EXPECT_EQ(st().holeCooldown, 0);
  // A step as the last entry refuses a hole too.
  st().lastType = PieceType::Step;
  decide({5, 3, 200, 100, 5});
  EXPECT_EQ(st().lastType, PieceType::Slope);
  // And a hole as the last entry refuses a step.
  st().lastType = PieceType::Hole;
  st().stepCooldown = 0;
  decide({5, 1, 200, 100, 5});
  EXPECT_EQ(st().lastType, PieceType::Slope);
}

TEST_F(CourseDecisions, WideHoleHasTwoArcs) {
  st().excite = 80;
  decide({9, 3, 1});  // a fifth of holes: 10 x (5 + 9) = 140
  int gems = 0;
  for (const auto& o : st().objects) gems += o.kind == ObjKind::Gem;
  EXPECT_GT(gems, 4);
  EXPECT_EQ(st().roads[st().roads.size() - 2]->data<BodyAttr>()->attr, Attr::Cliff);
}

TEST_F(CourseDecisions, ModePrecedence) {
  st().mountainMode = true;
  st().motorMode = true;
  st().mountainDir = -1;
  const float y0 = st().cursorY;
  decide({1, 7, 2});
  EXPECT_FLOAT_EQ(st().cursorY, y0 - 7) << "mountain before motor";
  st().mountainMode = false;
  st().motorMode = false;
  st().potMode = true;
  st().flatMode = true;
  st().section = ItemSection{"db", 300, std::nullopt, 100000};
  decide({1, 15, 2});
  EXPECT_GE(st().objects.size(), 15u) << "pot mode before flat mode";
  st().potMode = false;
  st().itemDue = true;
  const float x0 = st().cursorX, y1 = st().cursorY;
  decide({13});
  EXPECT_FLOAT_EQ(st().cursorX, x0 + 50);
  EXPECT_FLOAT_EQ(st().cursorY, y1 + 13 % 10 - 5);
  EXPECT_TRUE(st().itemDue) << "an item section opens only in a normal decision";
}

TEST_F(CourseDecisions, PlainSlopeWidthsAndDrops) {
  struct Case {
    int64_t n;
    float w, dy;
  };
  for (Case c : {Case{800, 50, 10}, Case{801, 260, -10}, Case{802, 70, 0}, Case{709, 90, 0}}) {
    const float x0 = st().cursorX, y0 = st().cursorY;
    decide({c.n, 200, 100, 5});
    EXPECT_FLOAT_EQ(st().cursorX - x0, c.w) << c.n;
    EXPECT_FLOAT_EQ(st().cursorY - y0, c.dy) << c.n;
  }
}

TEST_F(CourseDecisions, BigPatternForbidsItselfAndWaitsOutItemSections) {
  st().bigPatternsAllowed = true;
  const float x0 = st().cursorX;
  decide({800, 12, 0});  // pattern 1 of the first row
  EXPECT_FALSE(st().bigPatternsAllowed);
  EXPECT_FLOAT_EQ(st().cursorX, x0 + 50 + 150 + 50);
  ASSERT_EQ(st().objects.size(), 1u);
  EXPECT_EQ(attrs(st().objects[0].obj).attr2, Attr2::Big);
  // While an item section is on the pattern is skipped but the wait still starts.
  st().bigPatternsAllowed = true;
  st().section = ItemSection{"motor", 300, std::nullopt, std::nullopt};
  decide({800, 11, 200, 100, 5});
  EXPECT_FALSE(st().bigPatternsAllowed);
  EXPECT_EQ(st().lastType, PieceType::Slope);
}

TEST_F(CourseDecisions, DistanceTableRows) {
  const auto& first = course::bigPatternRow(1000);
  EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 7, 8, 14, 15}));
  EXPECT_EQ(course::bigPatternRow(1001), (std::vector<int>{2, 3, 4, 7, 8, 14, 15, 16}));
  EXPECT_EQ(course::bigPatternRow(4500), (std::vector<int>{7, 8, 14, 15, 16, 18, 20, 21, 22}));
  EXPECT_EQ(course::bigPatternRow(4501), (std::vector<int>{10, 14, 15, 16, 18, 20, 21, 22}));
}

TEST_F(CourseDecisions, EveryBigAndSmallPatternRealises) {
  st().excite = 80;
  for (int no : {1, 2, 3, 4, 5, 7, 8, 10, 14, 15, 16, 18, 20, 21, 22}) {
    PieceList l;
    course::appendBigPattern(st(), l, no);
    int big = 0;
    for (const Piece& p : l) big += p.type == PieceType::Score && p.isBig;
    EXPECT_GE(big, 1) << "pattern " << no;
    EXPECT_NO_THROW(course::realise(st(), l)) << "pattern " << no;
  }
  for (int no = 1; no <= 4; ++no) {
    PieceList l;
    course::appendSmallPattern(st(), l, no);
    EXPECT_NO_THROW(course::realise(st(), l));
  }
  PieceList bad;
  EXPECT_THROW(course::appendBigPattern(st(), bad, 6), std::invalid_argument);
}

TEST_F(CourseDecisions, CannonPatternThenCannonsRestForASecond) {
  runState().scoreDistance = 60;
  // N = 800; small pattern no; gimmicks yes (10); cannon (1); the plain ending (2, 2); sequence no (5).
  decide({800, 200, 10, 1, 2, 2, 5});
  EXPECT_FALSE(st().cannonsAllowed);
  int cannons = 0;
  for (const auto& o : st().objects) cannons += attrs(o.obj).attr == Attr::Cannon;
  EXPECT_EQ(cannons, 1);
  frames(31);
  EXPECT_TRUE(st().cannonsAllowed);
}

TEST_F(CourseDecisions, TitleLimitKeepsTheRoadNearZero) {
  course = nullptr;
  makeCourse("title");
  course->createRoad(640, 0);
  script({});
  st().cursorY = 25;
  draws->values = {800, 100};  // no gimmick; a plain slope (50, 10) turned into (50, -10)
  course->decideCourseType(DecideOptions{20.0f});
  EXPECT_FLOAT_EQ(st().cursorY, 15);
  st().cursorY = -25;
  draws->values = {802, 100};
  course->decideCourseType(DecideOptions{20.0f});
  EXPECT_FLOAT_EQ(st().cursorY, -15);
}

TEST_F(CourseDecisions, MountainModeByDistance) {
  runState().scoreDistance = 1200;
  PieceList l;
  script({1, 9});
  course::appendSequence(st(), l, "mountain");
  EXPECT_TRUE(l.empty());
  EXPECT_TRUE(st().mountainMode);
  EXPECT_EQ(st().mountainDir, 1);
  EXPECT_EQ(st().mountainHoleRate, 2);
  frames(30 * 9 + 1);
  EXPECT_FALSE(st().mountainMode);
}

}  // namespace
