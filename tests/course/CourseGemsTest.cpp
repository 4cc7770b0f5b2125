/*
 * Checks how gems are laid out and then turned into display objects. Some tests call the pattern
 * builders directly and compare the offsets or counts they add to a piece list; others pass a list
 * through realise and read the body attributes of the objects it leaves in the course state.
 * Excitement must be set before a pattern is built, because it decides how many gems the pattern
 * keeps. The remaining tests cover title mode and the choice of pot image.
 */
#include "CourseFixture.h"

namespace {

using CourseGems = CourseFixture;

// Pieces that are not gems are dropped, so an index into the result counts gems and not list
// entries.
std::vector<std::pair<float, float>> gemOffsets(const PieceList& l) {
  std::vector<std::pair<float, float>> v;
  for (const Piece& p : l)
    if (p.type == PieceType::Score) v.emplace_back(p.x, p.y);
  return v;
}

// The full arc has five gems. Excitement 80 keeps them all, 60 keeps every second one (0, 2, 4)
// and 10 every third (0, 3).
TEST_F(CourseGems, ArcPositionsThinByExcitement) {
  makeCourse();
  const std::vector<std::pair<float, float>> all = {
      {-43.6f, -15.9f}, {-24.5f, -30.6f}, {-5.5f, -40.8f}, {13.6f, -46.7f}, {32.7f, -48.1f}};
  struct Case {
    int excite;
    std::vector<int> kept;
  };
  for (const Case& c : {Case{80, {0, 1, 2, 3, 4}}, Case{60, {0, 2, 4}}, Case{10, {0, 3}}}) {
    st().excite = c.excite;
    PieceList l;
    const auto end = course::appendArc(st(), l, -50, -10, -45, 9, 100);
    const auto got = gemOffsets(l);
    // This must stop the test on a mismatch, since the loop below indexes c.kept by the position
    // in got.
    ASSERT_EQ(got.size(), c.kept.size()) << "excitement " << c.excite;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, all[static_cast<size_t>(c.kept[i])].first, 0.06);
      EXPECT_NEAR(got[i].second, all[static_cast<size_t>(c.kept[i])].second, 0.06);
    }
    // The returned end is the same however many gems were thinned out. It lies one step past the
    // last full-arc gem: 32.7 + 19.1 = 51.8.
    EXPECT_NEAR(end.x, 51.8, 0.06);
    EXPECT_NEAR(end.y, -45.2, 0.06);
  }
}

TEST_F(CourseGems, StartSkipLeavesTheBeginningEmpty) {
  makeCourse();
  st().excite = 80;
  PieceList l;
  // The last argument skips the first 30 of the arc, so from a start of -50 nothing may stand left
  // of -20.
  course::appendArc(st(), l, -50, -10, -45, 9, 100, 30);
  ASSERT_FALSE(l.empty());
  EXPECT_GE(l.front().x, -20);
}

TEST_F(CourseGems, FinaleArcHas23GemsAndEllipseHas15Points) {
  makeCourse();
  st().excite = 80;
  PieceList finale;
  course::appendArc(st(), finale, 20, -90, -48, 22.2f, 1000);
  EXPECT_EQ(finale.size(), 23u);
  struct Case {
    int excite;
    size_t gems;
  };
  // The same thinning as for arcs, on 15 points: every second leaves 8 (0, 2 to 14) and every
  // third leaves 5 (0, 3, 6, 9, 12).
  for (Case c : {Case{80, 15}, Case{60, 8}, Case{19, 5}}) {
    st().excite = c.excite;
    PieceList l;
    course::appendEllipse(st(), l, 50, -50, 50, 200, 180, 250, 20);
    EXPECT_EQ(l.size(), c.gems) << "excitement " << c.excite;
  }
  // The first point of an ellipse from 180 degrees, turned 20: (cx - rx cos 20, cy - rx sin 20).
  st().excite = 80;
  PieceList l;
  course::appendEllipse(st(), l, 50, -50, 50, 200, 180, 250, 20);
  EXPECT_NEAR(l[0].x, 50 - 50 * std::cos(20 * M_PI / 180), 1e-3);
  EXPECT_NEAR(l[0].y, -50 - 50 * std::sin(20 * M_PI / 180), 1e-3);
}

TEST_F(CourseGems, LineEndGemCarriesTheLineAndBigGemsStandApart) {
  makeCourse();
  course->createRoad(640, 0);
  // The slope in the middle does not end the line: the normal gems at 0, 1 and 4 form one, and the
  // last of them carries the other two. The big gems at 2 and 5 neither join it nor take over its
  // end, though 5 comes later.
  PieceList l = {{PieceType::Score, 10, -10}, {PieceType::Score, 20, -20}, {PieceType::Score, 30, -30, true},
                 {PieceType::Slope, 50, 0},   {PieceType::Score, 40, -40}, {PieceType::Score, 50, -50, true}};
  course::realise(st(), l);
  // realise writes the mark into the caller's list, so the list can be checked afterwards.
  EXPECT_TRUE(l[4].isLast);
  EXPECT_FALSE(l[0].isLast || l[1].isLast || l[2].isLast || l[5].isLast);
  std::vector<engine::DisplayPtr> gems;
  for (const auto& o : st().objects)
    if (o.kind == ObjKind::Gem) gems.push_back(o.obj);
  // The slope makes no gem, so from here gems[3] is the piece l[4].
  ASSERT_EQ(gems.size(), 5u);
  EXPECT_EQ(attrs(gems[0]).attr2, Attr2::Normal);
  EXPECT_FLOAT_EQ(gems[0]->xScale(), 0.1f);
  EXPECT_EQ(attrs(gems[2]).attr2, Attr2::Big);
  EXPECT_FLOAT_EQ(gems[2]->xScale(), 0.4f);
  const BodyAttr& last = attrs(gems[3]);
  EXPECT_EQ(last.attr2, Attr2::Last);
  EXPECT_FLOAT_EQ(gems[3]->xScale(), 0.2f);
  // The end gem refers to the others through weak pointers, in list order, and does not list
  // itself.
  ASSERT_EQ(last.scoreObjs.size(), 2u);
  EXPECT_EQ(last.scoreObjs[0].lock(), gems[0]);
  EXPECT_EQ(last.scoreObjs[1].lock(), gems[1]);
  // Gems do not move the cursor: the last gem sits 40 past the first slope's start.
  EXPECT_FLOAT_EQ(gems[3]->x(), 640 + 50 + 40);
  EXPECT_EQ(attrs(gems[0]).attr, Attr::ItemScore);
}

TEST_F(CourseGems, ColourCycleStartsOrangeAndSkipsGemsNotMade) {
  makeCourse();
  course->createRoad(640, 0);
  // With the count of big gems already at its maximum, realise leaves out the big gem in the list,
  // so five pieces give four objects.
  runState().superDropNum = GameConst::MAX_BIG_GEM;
  PieceList l = {{PieceType::Score, 10, -10},
                 {PieceType::Score, 20, -20, true},
                 {PieceType::Score, 30, -30},
                 {PieceType::Score, 40, -40},
                 {PieceType::Score, 50, -50}};
  course::realise(st(), l);
  std::vector<std::string> colours;
  for (const auto& o : st().objects) colours.push_back(attrs(o.obj).color);
  // Three colours repeat, so the fourth gem is orange again. Had the missing big gem used up a
  // turn, the second colour here would be blue.
  EXPECT_EQ(colours, (std::vector<std::string>{"orange", "brown", "blue", "orange"}));
  EXPECT_FLOAT_EQ(st().objects[0].obj->fill().r, 1);
  EXPECT_FLOAT_EQ(st().objects[0].obj->fill().g, 0.4f);
}

TEST_F(CourseGems, PotColumnIsOneLineOfFifteen) {
  makeCourse();
  course->createRoad(640, 0);
  // The section's end is far ahead: at the 20 units per step that turn 34 into x 680 in the finale
  // test, 1000 is x 20000. That keeps potDecision on the ordinary column.
  st().section = ItemSection{"db", 300, std::nullopt, 1000};
  PieceList l;
  course::potDecision(st(), l);
  course::realise(st(), l);
  int normal = 0;
  const BodyAttr* top = nullptr;
  for (const auto& o : st().objects) {
    const BodyAttr& a = attrs(o.obj);
    if (a.attr2 == Attr2::Normal) ++normal;
    if (a.attr2 == Attr2::Last) top = &a;
  }
  EXPECT_EQ(normal, 14);
  ASSERT_NE(top, nullptr);
  // Fourteen normal gems plus the end gem make the fifteen, and the end gem refers to all the
  // others.
  EXPECT_EQ(top->scoreObjs.size(), 14u);
}

TEST_F(CourseGems, PotFinaleWhenTheCursorNearsTheSectionEnd) {
  makeCourse();
  course->createRoad(640, 0);
  st().potMode = true;
  st().excite = 80;
  st().section = ItemSection{"db", 300, std::nullopt, 34};  // end x 680 < 640 + 50
  PieceList l;
  course::potDecision(st(), l);
  EXPECT_FALSE(st().potMode);
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[1].type, PieceType::Cannon);
  int gems = 0;
  for (const Piece& p : l) gems += p.type == PieceType::Score;
  // The same number as the finale arc gives at excitement 80; a lower value would thin it.
  EXPECT_EQ(gems, 23);
  EXPECT_EQ(l[l.size() - 3].type, PieceType::Hole);
  EXPECT_FLOAT_EQ(l[l.size() - 3].x, 1000);
}

TEST_F(CourseGems, TitleModeMakesNoGems) {
  makeCourse("title");
  course->createRoad(640, 0);
  PieceList l = {{PieceType::Score, 10, -10}, {PieceType::Score, 20, -20, true}, {PieceType::Slope, 50, 0}};
  course::realise(st(), l);
  EXPECT_TRUE(st().objects.empty());
  // Gems left out in title mode must not advance the colour cycle either.
  EXPECT_EQ(st().colorIndex, 0);
}

TEST_F(CourseGems, PotImageRules) {
  makeCourse();
  // Asked for before any draw is scripted, so the plain pot must come out without depending on
  // chance. The choice is also stored in the run state.
  EXPECT_EQ(course::choosePotImage(st()), "item_db.png");
  EXPECT_EQ(runState().dbImage, "item_db.png");
  script({4});
  EXPECT_EQ(course::choosePotImage(st()), "item_db_ex1.png");
  st().skillNo = SkillList::WEIRDER_MAGIC_POT_2;
  // The skill decides the picture here; the script is used up by now. It is cleared again below so
  // that the gold mode rule can show.
  EXPECT_EQ(course::choosePotImage(st()), "item_db_lot2.png");
  st().skillNo = 0;
  runState().gameMode = GameMode::Gold;
  st().goldPotImageId = 4;
  EXPECT_EQ(course::choosePotImage(st()), "item_db_gold4_1.png");
}

TEST_F(CourseGems, GoldPotFollowsTheSavedLevel) {
  SaveData::setGoldModeLevel(6);
  makeCourse();
  EXPECT_EQ(st().goldPotImageId, 6);
  SaveData::setExtraGoldMode(true);
  // The saved values are read when a course is made, so a new one is needed to see the change.
  // Extra gold mode gives 10 although the saved level is still 6.
  makeCourse();
  EXPECT_EQ(st().goldPotImageId, 10);
}

}  // namespace
