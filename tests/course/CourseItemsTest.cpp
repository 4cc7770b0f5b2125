/*
 * Checks how the course picks item sections, lays their opening pieces and runs the cave, motor,
 * crow and rock hazards up to the section end. The tests write straight into st() and runState(),
 * put scripted numbers into the random draws, then call a course function or step time with
 * frames(), at 30 frames a second. Draws must be set before the call that uses them. Section
 * distances are metres of 20 units, so an end of 40 is x 800. y grows downwards, so the ceiling,
 * 200 above the road, has the smaller y.
 */
#include <functional>

#include "CourseFixture.h"
#include "ui/DrawUtility.h"

namespace {

// The first road puts the cursor at x 640, and the positions expected in the tests below are
// counted from there.
class CourseItems : public CourseFixture {
 protected:
  void SetUp() override {
    CourseFixture::SetUp();
    makeCourse();
    course->createRoad(640, 0);
    script({});
  }
  // Replaces the scripted draws, then asks for n kinds in a row. The calls share st(), so the last
  // kind and the choice count carry over, also from one use of this helper to the next.
  std::vector<std::string> choices(int n, std::initializer_list<int64_t> v) {
    draws->values.assign(v.begin(), v.end());
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(course::chooseItemKind(st()));
    return out;
  }
};

TEST_F(CourseItems, KindSequenceAlternatesThenCaveThenRockfall) {
  runState().scoreDistance = 500;
  // The candidates here are propeller and motor, in that order, so draw 1 gives the motor. The
  // last kind is then left out, and draw 0 picks the one that remains.
  EXPECT_EQ(choices(4, {1, 0, 0, 0}), (std::vector<std::string>{"motor", "propeller", "motor", "propeller"}));
  runState().scoreDistance = 1000;
  // The first choice at 1000 is the cave, a cave is followed by a rockfall, and
  // then any kind but the last one.
  EXPECT_EQ(choices(3, {0, 0, 2}), (std::vector<std::string>{"cave", "rockfall", "cave"}));
  // Draw 2 above landed on the cave with rockfall, the last kind, left out. That cave forces a
  // rockfall here again.
  EXPECT_EQ(choices(1, {0}), (std::vector<std::string>{"rockfall"}));
  EXPECT_EQ(st().itemChoiceCount, 8);
}

TEST_F(CourseItems, UglierBirdsMakeTheFirstSectionThePropeller) {
  st().skillNo = SkillList::UGLIER_BIRDS;
  runState().scoreDistance = 2000;
  EXPECT_EQ(choices(2, {0}), (std::vector<std::string>{"propeller", "cave"}));
}

TEST_F(CourseItems, PotFlagGivesThePotWithoutCountingAChoice) {
  st().potFlag = true;
  EXPECT_EQ(course::chooseItemKind(st()), "db");
  EXPECT_TRUE(st().potMode);
  EXPECT_EQ(st().itemChoiceCount, 0);
  // With the timer set, the pot choice gives db2 instead of db, and taking it closes the window.
  course->setDBTimer();
  EXPECT_EQ(course::chooseItemKind(st()), "db2");
  EXPECT_FALSE(st().potWindowOpen);
}

TEST_F(CourseItems, PotWindowIsThirtySeconds) {
  struct Case {
    int seconds;
    const char* kind;
  };
  // The cases run 870 and 930 frames, either side of the 900 that make thirty seconds. Each gets a
  // new course, so the pot state of the one before cannot decide the result.
  for (Case c : {Case{29, "db2"}, Case{31, "db"}}) {
    course = nullptr;
    makeCourse();
    course->setDBTimer();
    frames(30 * c.seconds);
    st().potFlag = true;
    EXPECT_EQ(course::chooseItemKind(st()), c.kind) << c.seconds << " s";
  }
}

TEST_F(CourseItems, LongerMagicPotKeepsTheWindowOpenAMinute) {
  st().skillNo = SkillList::LONGER_MAGIC_POT;
  course->setDBTimer();
  // 1770 frames, far beyond the 900 of the plain window, where the kind would be db again without
  // the skill.
  frames(30 * 59);
  st().potFlag = true;
  EXPECT_EQ(course::chooseItemKind(st()), "db2");
}

TEST_F(CourseItems, BoxSectionDistancesAndLabel) {
  st().potFlag = true;
  course->setDBTimer();
  PieceList l;
  course::openItemSection(st(), l, 1);
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0].type, PieceType::Item);
  // Read before realise() moves the cursor, because the box and the start distance are both
  // measured from this point.
  const float cx = st().cursorX, cy = st().cursorY;
  course::realise(st(), l);
  ASSERT_TRUE(st().section);
  EXPECT_EQ(st().section->kind, "db2");
  // The section starts 100 units past the old cursor. From 640 that gives 740 / 20 = 37, and an
  // end of 337; the cast drops any fraction.
  const int start = static_cast<int>((cx + 100) / 20);
  EXPECT_EQ(*st().section->startDistance, start);
  EXPECT_EQ(*st().section->endDistance, start + 300);
  const CourseObject* box = nullptr;
  for (const auto& o : st().objects)
    if (o.kind == ObjKind::ItemBox) box = &o;
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->obj->y(), cy - 80);
  EXPECT_FLOAT_EQ(box->obj->xScale(), 1);
  const BodyAttr& a = attrs(box->obj);
  EXPECT_EQ(a.attr, Attr::Item);
  EXPECT_EQ(a.item, "db2");
  auto group = a.itemGroup.lock();
  ASSERT_TRUE(group);
  const DrawUtility::ShadowText* label = nullptr;
  for (const auto& ch : group->children())
    if (auto* t = dynamic_cast<DrawUtility::ShadowText*>(ch.get())) label = t;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->front()->text(), MultiLanguage::get("item_db2"));
  EXPECT_FLOAT_EQ(label->front()->fill().r, 0);
  EXPECT_FLOAT_EQ(label->y(), cy - 80 - 130);
  EXPECT_FLOAT_EQ(label->x(), box->obj->x());
  ASSERT_NE(box->obj->body(), nullptr);
  EXPECT_TRUE(box->obj->body()->isSensor());
}

TEST_F(CourseItems, PropellerOpeningHasItsHoleAndGems) {
  st().excite = 80;
  runState().scoreDistance = 500;
  PieceList l;
  draws->values = {0};  // the propeller, first of the two candidates
  course::openItemSection(st(), l, 1);
  // The section is already set when the pieces have only been listed. Nothing is realised in this
  // test, so the gems and the hole are counted in the list itself.
  ASSERT_EQ(st().section->kind, "propeller");
  int gems = 0, big = 0;
  const Piece* hole = nullptr;
  for (const Piece& p : l) {
    if (p.type == PieceType::Score) (p.isBig ? big : gems)++;
    if (p.type == PieceType::Hole) hole = &p;
  }
  EXPECT_EQ(gems, 5 * 15);
  EXPECT_EQ(big, 2);
  ASSERT_NE(hole, nullptr);
  EXPECT_FLOAT_EQ(hole->x, 1000);
}

TEST_F(CourseItems, SectionStartAndEndWithTheGuard) {
  makeCourse();
  course->createRoad(640, 0);
  course->setPlayer(rider.get());
  course->start();
  // At distance 41 both the start, 40, and the end, 41, have been reached, so a single frame
  // handles the start and meets the end while the guard still holds. The section is still there
  // after 11 frames and gone after 21.
  st().section = ItemSection{"cave", 250, 40, 41};
  runState().scoreDistance = 41;
  frames(1);
  EXPECT_FALSE(st().section->startDistance);
  EXPECT_TRUE(st().section) << "the end waits for the guard";
  frames(10);
  ASSERT_TRUE(st().section);
  frames(10);
  EXPECT_FALSE(st().section);
  EXPECT_EQ(rider->deleteCalls, 1);
  EXPECT_FALSE(st().itemDue);
}

TEST_F(CourseItems, CaveBlackoutFallsOnARiderWithoutTheLight) {
  auto top = engine::newGroup(&engine::stage());
  CourseOptions opt;
  opt.topLayer = top;
  makeCourse("run", opt);
  course->createRoad(640, 0);
  course->setPlayer(rider.get());
  course->start();
  st().section = ItemSection{"cave", 250, 10, 1000};
  runState().scoreDistance = 10;
  // About two seconds after the start is reached the blackout exists, and one more second brings
  // it close to 0.97 alpha.
  frames(61);
  ASSERT_TRUE(st().blackout);
  frames(31);
  EXPECT_NEAR(st().blackout->alpha(), 0.97f, 0.01f);
  // The section end lifts it.
  runState().scoreDistance = 1000;
  frames(20);
  EXPECT_FALSE(st().blackout);
  // The test put this group on the stage itself, so it also takes it off.
  top->removeSelf();
}

TEST_F(CourseItems, CaveCeilingBridgesNarrowHolesOnly) {
  st().caveMode = true;
  st().section = ItemSection{"cave", 250, std::nullopt, 100000};
  // The first piece of a cave is never vertical.
  course->createRoad(0, -20);
  EXPECT_TRUE(st().ceilings.empty());
  course->createRoad(100, 0);
  ASSERT_EQ(st().ceilings.size(), 1u);
  const float rim = st().cursorY;
  course::makeHole(st(), 460, 0);
  course->createRoad(70, 0);
  // near cliff, far cliff, the bridging piece over the hole, then the 70.
  ASSERT_EQ(st().ceilings.size(), 5u);
  const BodyAttr& bridge = attrs(st().ceilings[3]);
  EXPECT_EQ(bridge.attr, Attr::Ground);
  EXPECT_FLOAT_EQ(bridge.x2 - bridge.x1, 460);
  EXPECT_FLOAT_EQ(bridge.y1, rim - 200);
  EXPECT_FLOAT_EQ(bridge.y2, rim - 200);
  // Ceiling cliffs rise from the ceiling line.
  EXPECT_NEAR(st().ceilings[1]->y(), rim - 200 - 5000, 0.01);
  // A hole of 1050 gets no bridge: the list grows by three, two cliffs and the 70, where the 460
  // hole and its 70 added four.
  course::makeHole(st(), 1050, 0);
  course->createRoad(70, 0);
  ASSERT_EQ(st().ceilings.size(), 8u);
  EXPECT_EQ(attrs(st().ceilings[5]).attr, Attr::Cliff);
  EXPECT_EQ(attrs(st().ceilings[6]).attr, Attr::Cliff);
  EXPECT_FLOAT_EQ(attrs(st().ceilings[7]).x2 - attrs(st().ceilings[7]).x1, 70);
  int traps = 0;
  for (const auto& o : st().objects) traps += o.kind == ObjKind::Trap && attrs(o.obj).attr == Attr::Ground;
  EXPECT_EQ(traps, 4);  // 100, the bridge, 70, 70
}

// The ceiling runs 200 above the road under it. After a drop of 150 that is only 50 above the road
// before the drop, so the piece at 640 stays open and the mouth moves on to 740. With the far rim
// 250 lower, it likewise skips the piece from 800 to 900. A step up only adds room, so the ceiling
// starts at once.
TEST_F(CourseItems, CaveMouthNeverOpensBelowTheRoadLeadingIntoIt) {
  struct Case {
    const char* name;
    std::function<void(CourseManager&, CourseState&)> mouth;
    float openX;  // where the ceiling's first piece starts
  };
  const Case cases[] = {
      {"level", [](CourseManager&, CourseState&) {}, 640},
      {"step up", [](CourseManager& c, CourseState&) { c.createRoad(0, -120); }, 640},
      {"step down", [](CourseManager& c, CourseState&) { c.createRoad(0, 150); }, 740},
      {"hole, far rim lower", [](CourseManager&, CourseState& st) { course::makeHole(st, 160, 250); }, 900},
      {"hole, far rim level", [](CourseManager&, CourseState& st) { course::makeHole(st, 160, 0); }, 800},
  };
  for (const auto& c : cases) {
    makeCourse();
    course->createRoad(640, 0);
    script({});
    st().caveMode = true;
    st().section = ItemSection{"cave", 250, std::nullopt, 100000};
    c.mouth(*course, st());
    for (int i = 0; i < 3; ++i) course->createRoad(100, 0);
    ASSERT_FALSE(st().ceilings.empty()) << c.name;
    const BodyAttr& first = attrs(st().ceilings.front());
    EXPECT_EQ(first.attr, Attr::Ground) << c.name;
    EXPECT_FLOAT_EQ(first.x1, c.openX) << c.name;
    // The last ground the rider rides before the mouth lies at least 200
    // below the ceiling line, so it arrives under the rock, not on it.
    const BodyAttr* approach = nullptr;
    // Roads are kept in the order they were laid, left to right, so the last match is the ground
    // ending nearest the mouth.
    for (const auto& r : st().roads) {
      const BodyAttr& a = attrs(r);
      if (a.attr == Attr::Ground && a.x2 <= first.x1) approach = &a;
    }
    ASSERT_NE(approach, nullptr) << c.name;
    EXPECT_LE(first.y1, approach->y2 - 200) << c.name;
  }
}

TEST_F(CourseItems, CeilingEndsCaveModeAtTheSectionEnd) {
  st().caveMode = true;
  st().section = ItemSection{"cave", 250, std::nullopt, 40};  // end x 800
  course->createRoad(100, 0);
  EXPECT_TRUE(st().caveMode);
  // The first piece ended at 740, short of 800. This one ends at 840, so it gets its ceiling and
  // then cave mode goes off.
  course->createRoad(100, 0);
  EXPECT_FALSE(st().caveMode);
  EXPECT_EQ(st().ceilings.size(), 2u) << "the piece reaching the end is still made";
  course->createRoad(100, 0);
  EXPECT_EQ(st().ceilings.size(), 2u);
}

TEST_F(CourseItems, FallingTrapsDropOncePastScreenX550) {
  makeCourse();
  course->createRoad(640, 0);
  course->setPlayer(rider.get());
  st().caveMode = true;
  st().section = ItemSection{"cave", 250, std::nullopt, 100000};
  script({1});  // the trap falls
  course->createRoad(100, 0);
  ASSERT_EQ(st().objects.size(), 1u);
  auto trap = st().objects[0].obj;
  EXPECT_EQ(attrs(trap).attr2, Attr2::Drop);
  EXPECT_TRUE(attrs(trap).isTrap);
  course::walkObjects(st());
  EXPECT_TRUE(attrs(trap).isTrap) << "still right of 550";
  // The piece from 640 to 740 now shows at 340 to 440, left of 550. The walk clears isTrap, and
  // after the next frame the body is dynamic and can fall.
  world->setX(-300);
  course::walkObjects(st());
  EXPECT_FALSE(attrs(trap).isTrap);
  frames(1);
  EXPECT_EQ(trap->body()->type(), engine::physics::BodyType::Dynamic);
}

TEST_F(CourseItems, MotorDecisionsEndWithinReachOfTheSectionEnd) {
  st().motorMode = true;
  st().section = ItemSection{"motor", 300, std::nullopt, 300};  // E = 5800
  PieceList l;
  draws->values = {1};
  course::motorDecision(st(), l, 13);
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l.back().type, PieceType::Hole);
  EXPECT_FLOAT_EQ(l.back().x, 500);
  // This is 200 short of E, so the decision itself switches motor mode off and lists ten closing
  // pieces.
  st().cursorX = 5600;
  PieceList end;
  course::motorDecision(st(), end, 13);
  EXPECT_FALSE(st().motorMode);
  ASSERT_EQ(end.size(), 10u);
  EXPECT_FLOAT_EQ(end[0].y, -2);
}

TEST_F(CourseItems, BirdAttackParametersAndStop) {
  course->setPlayer(rider.get());
  rider->setPosition(300, -10);
  runState().scoreDistance = 1499;
  course->startBirdAttack();
  frames(25);  // 750 ms: one crow
  int crows = 0;
  for (const auto& o : st().objects) crows += o.kind == ObjKind::Crow;
  EXPECT_EQ(crows, 1);
  runState().scoreDistance = 2000;
  // 50 frames are about 1667 ms, which at the interval of 750 ms fixed at the start makes two
  // crows, at 750 and 1500.
  frames(25);
  crows = 0;
  for (const auto& o : st().objects) crows += o.kind == ObjKind::Crow;
  EXPECT_EQ(crows, 2) << "the interval is taken when the attack starts";
  course->stopBirdAttack();
  course->stopBirdAttack();  // stopping twice is harmless
  const auto before = st().objects.size();
  frames(60);
  EXPECT_EQ(st().objects.size(), before);
  // Crows in flight fly on, 6 a frame.
  const float x0 = st().objects[0].obj->x();
  frames(1);
  EXPECT_FLOAT_EQ(st().objects[0].obj->x(), x0 - 6);
}

TEST_F(CourseItems, RockAttackDropsRocksAndGemsWithAShake) {
  course->setPlayer(rider.get());
  runState().superDropNum = GameConst::MAX_BIG_GEM;
  course->startRockAttack();
  // Taken before the shake begins. The world is 5 lower after 31 frames and must be back at
  // exactly this height after 53, or the view would stay shifted.
  const float y0 = world->y();
  frames(31);
  int rocks = 0, gems = 0;
  for (const auto& o : st().objects) {
    rocks += o.kind == ObjKind::Rock;
    gems += o.kind == ObjKind::FallingGem;
  }
  EXPECT_EQ(rocks, 2);
  EXPECT_EQ(gems, 6) << "falling gems ignore the big-gem count";
  EXPECT_FLOAT_EQ(world->y(), y0 + 5);
  frames(22);
  EXPECT_FLOAT_EQ(world->y(), y0);
  course->stopRockAttack();
  frames(60);
  rocks = 0;
  for (const auto& o : st().objects) rocks += o.kind == ObjKind::Rock;
  EXPECT_EQ(rocks, 2);
}

}  // namespace
