/*
 * Checks the ramps, cannons, spikes and bridges a course builds, and what happens to objects as
 * the rider and the screen move past them. Each test starts with 640 of flat road and an empty
 * draw script; a test then queues the draws its builder will ask for, in the order it asks, and
 * reads the result from the object list or the road layers. The last two tests drive walkObjects
 * by moving the rider or the world group.
 */
#include "CourseFixture.h"

namespace {

class CourseGimmicks : public CourseFixture {
 protected:
  // The course has to exist before script is called, because the script is installed in the
  // course's state. Left empty, it makes each draw return the low end of its range.
  void SetUp() override {
    CourseFixture::SetUp();
    makeCourse();
    course->createRoad(640, 0);
    script({});
  }
  // Names come back in build order, so back() is the newest. Objects that are not images are
  // passed over.
  std::vector<std::string> files(ObjKind kind, Attr attr) {
    std::vector<std::string> out;
    for (const auto& o : st().objects) {
      auto* img = dynamic_cast<engine::ImageObject*>(o.obj.get());
      if (o.kind == kind && img && attrs(o.obj).attr == attr) out.push_back(img->file());
    }
    return out;
  }
  // Planks are found through the layers of the road segments, not in the object list. The pointers
  // are raw and do not keep the planks alive, so tests collect them afresh after each build.
  std::vector<engine::DisplayObject*> planks() {
    std::vector<engine::DisplayObject*> out;
    for (const auto& seg : st().roads)
      if (auto layer = attrs(seg).wholeLayer.lock())
        for (const auto& ch : layer->children())
          if (auto* a = bodyAttr(ch.get()); a && (a->attr2 == Attr2::Bridge || a->attr2 == Attr2::BridgeBom))
            out.push_back(ch.get());
    return out;
  }
};

TEST_F(CourseGimmicks, FirstBuildsUseArtworkOneThenAnyAndSkillsFixThem) {
  // Only the second ramp and the second cannon draw, taking 3 and 5. If a first build drew as
  // well, the numbers in the file names would shift.
  draws->values = {3, 5};
  course::makeJumpRamp(st());
  course::makeJumpRamp(st());
  course::makeCannon(st(), 150, 0);
  course::makeCannon(st(), 150, 0);
  EXPECT_EQ(files(ObjKind::Gimmick, Attr::JumpRamp),
            (std::vector<std::string>{"images/gimmick_jumpramp_1.png", "images/gimmick_jumpramp_3.png"}));
  EXPECT_EQ(files(ObjKind::Gimmick, Attr::Cannon),
            (std::vector<std::string>{"images/gimmick_cannon_1.png", "images/gimmick_cannon_5.png"}));
  st().skillNo = SkillList::UGLIER_CANNONS;
  // The queued 7 must not show in the file name, since the skill fixes the cannon to picture 2.
  draws->values = {7};
  course::makeCannon(st(), 150, 0);
  EXPECT_EQ(files(ObjKind::Gimmick, Attr::Cannon).back(), "images/gimmick_cannon_2.png");
  st().skillNo = SkillList::WEIRDER_CAVE;
  course::makeSpike(st(), false, 0, 20);
  EXPECT_EQ(course::trapImage(st()), "eff_trap_2.png");
}

TEST_F(CourseGimmicks, RampAlwaysLaysSixtyAndSpikesStandWhereTheyShould) {
  const float x0 = st().cursorX, y0 = st().cursorY;
  course::makeJumpRamp(st());
  EXPECT_FLOAT_EQ(st().cursorX, x0 + 60);
  const auto ramp = st().objects.back().obj;
  // The ramp is centred on its 60 of road, 30 past the old cursor.
  EXPECT_FLOAT_EQ(ramp->x(), x0 + 30);
  EXPECT_FLOAT_EQ(ramp->y(), y0 - 15);
  EXPECT_EQ(ramp->parent(), attrs(st().roads.back()).wholeLayer.lock().get()) << "moved into its segment's layer";
  course::makeSpike(st(), true, 0, -40);
  const auto spike = st().objects.back().obj;
  EXPECT_FLOAT_EQ(spike->rotation(), 90);
  // The ramp has moved the cursor to x0 + 60, and this spike stands 10 to the left of that edge,
  // turned on its side. The segment it belongs to becomes a wall.
  EXPECT_FLOAT_EQ(spike->x(), x0 + 60 - 10);
  EXPECT_EQ(attrs(spike).attr, Attr::None);
  EXPECT_EQ(attrs(spike).attr2, Attr2::Drop);
  EXPECT_EQ(attrs(st().roads.back()).attr, Attr::Wall);
}

TEST_F(CourseGimmicks, BridgeVariantsByDistanceAndInCaves) {
  struct Case {
    int distance;
    bool cave;
    int lo, hi;
  };
  // The pairs 1499 and 1500 pin the edge where a second variant appears. In a cave the distance
  // does not matter: at 100 the full range 1 to 6 is open.
  for (Case c : {Case{0, false, 1, 1}, Case{1499, false, 1, 1}, Case{1500, false, 1, 2}, Case{1800, false, 2, 3},
                 Case{2000, false, 2, 4}, Case{2500, false, 4, 6}, Case{100, true, 1, 6}}) {
    runState().scoreDistance = c.distance;
    st().caveMode = c.cave;
    // The range is checked inside the draw itself, so the check only runs if a draw is made. Where
    // just one variant is possible, the returned value is compared instead.
    st().draw = [&](int64_t a, int64_t b) {
      EXPECT_EQ(a, c.lo) << c.distance;
      EXPECT_EQ(b, c.hi) << c.distance;
      return a;
    };
    if (c.lo != c.hi)
      course::bridgeVariant(st());
    else
      EXPECT_EQ(course::bridgeVariant(st()), 1);
  }
  // The lambda refers to the loop's own c, which no longer exists, so it must not stay installed.
  st().draw = nullptr;
}

TEST_F(CourseGimmicks, VariantOneStoresBothJointsWhateverItsPlank) {
  // Kind 1 is the explosive plank and kind 2 the plain one. At distance 0 the variant is always 1
  // and takes no draw, so the script holds only the picture pair and the kind.
  for (int64_t explosive : {1, 2}) {
    // Pair 1 is fixed for the first bridge, the second draws its pair; then the plank's kind.
    if (explosive == 1)
      draws->values = {explosive};
    else
      draws->values = {4, explosive};
    // The bridge from the first round is still there in the second, so the count is compared with
    // the one before, and back() is the new plank.
    const size_t before = planks().size();
    const float x0 = st().cursorX;
    course::makeBridge(st(), 0);
    // The whole bridge advances the cursor by 320.
    EXPECT_FLOAT_EQ(st().cursorX, x0 + 100 + 150 + 70);
    auto all = planks();
    ASSERT_EQ(all.size(), before + 1);
    const BodyAttr& a = *bodyAttr(all.back());
    EXPECT_EQ(a.attr, Attr::Ground);
    EXPECT_EQ(a.attr2, explosive == 1 ? Attr2::BridgeBom : Attr2::Bridge);
    ASSERT_TRUE(a.joints[0] && a.joints[1]);
    EXPECT_TRUE(a.joints[0]->isValid());
    EXPECT_FALSE(a.joints[2] || a.joints[3]);
    EXPECT_EQ(all.back()->body()->type(), engine::physics::BodyType::Dynamic);
    auto* img = dynamic_cast<engine::ImageObject*>(all.back());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->file(), explosive == 1 ? "images/gimmick_bridgebom_1.png" : "images/gimmick_bridge_4.png");
  }
}

TEST_F(CourseGimmicks, VariantFiveAndScoreBridgesStoreTheirJointPairs) {
  runState().scoreDistance = 3000;
  // At distance 3000 the variant is drawn from 4 to 6.
  draws->values = {5};  // variant 5 (the first pair needs no draw)
  course::makeBridge(st(), 0);
  auto all = planks();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(bodyAttr(all[0])->attr2, Attr2::Bridge);
  // The slots tell the pairs apart: the second plank fills 0 and 1, the third fills 2 and 3, and
  // the first has nothing in slot 0.
  EXPECT_FALSE(bodyAttr(all[0])->joints[0]);
  EXPECT_TRUE(bodyAttr(all[1])->joints[0] && bodyAttr(all[1])->joints[1]);
  EXPECT_TRUE(bodyAttr(all[2])->joints[2] && bodyAttr(all[2])->joints[3]);
  EXPECT_FALSE(bodyAttr(all[2])->joints[0]);
  const float x0 = st().cursorX, y0 = st().cursorY;
  draws->values = {2, 2};
  course::makeScoreBridge(st(), true);
  course::makeScoreBridge(st(), false);
  // The two score bridges together cover 1160 and end at the height where they began.
  EXPECT_FLOAT_EQ(st().cursorX, x0 + 100 + 460 + 20 + 50 + 460 + 70);
  EXPECT_FLOAT_EQ(st().cursorY, y0);
  all = planks();
  ASSERT_EQ(all.size(), 9u);
  int bombs = 0;
  // Starts at 3 to leave out the planks of variant five; four of the six new ones are explosive.
  for (size_t i = 3; i < all.size(); ++i) bombs += bodyAttr(all[i])->attr2 == Attr2::BridgeBom;
  EXPECT_EQ(bombs, 4);
}

TEST_F(CourseGimmicks, PassedGemBreaksTheChainButABigGemDoesNot) {
  course->setPlayer(rider.get());
  PieceList l = {{PieceType::Score, 100, -20}, {PieceType::Score, 200, -20, true}};
  course::realise(st(), l);
  // The offsets 100 and 200 count from the road's end at 640.
  const float gemX = 740, bigX = 840;
  runState().itemConnectGetNum = 5;
  rider->setPosition(bigX + 21, 0);
  // Hide the normal gem as if taken: only the big one is passed.
  st().objects[0].obj->setVisible(false);
  course::walkObjects(st());
  EXPECT_EQ(runState().itemConnectGetNum, 5);
  st().objects[0].obj->setVisible(true);
  rider->setPosition(gemX + 20, 0);
  course::walkObjects(st());
  EXPECT_EQ(runState().itemConnectGetNum, 5) << "20 to the left is not yet missed";
  // One unit further, at 761, the gem counts as missed and the chain falls from 5 to 0.
  rider->setPosition(gemX + 21, 0);
  course::walkObjects(st());
  EXPECT_EQ(runState().itemConnectGetNum, 0);
}

TEST_F(CourseGimmicks, ObjectsGoOnceTheyLeaveTheScreen) {
  PieceList l = {{PieceType::Score, 10, -20}, {PieceType::JumpRamp, 60, 0}};
  course::realise(st(), l);
  ASSERT_EQ(st().objects.size(), 2u);
  // These copies keep both objects alive after the course drops them from its list, so isRemoved
  // can still be asked.
  auto gem = st().objects[0].obj, ramp = st().objects[1].obj;
  // The gem at 650 lands at -50 and the ramp, centred at 670, at -30. The two kinds have different
  // limits, so only the gem goes.
  world->setX(-700);  // the gem's right edge is left of 0, the ramp's not yet of -200
  course::walkObjects(st());
  EXPECT_TRUE(gem->isRemoved());
  EXPECT_FALSE(ramp->isRemoved());
  EXPECT_EQ(st().objects.size(), 1u);
  // The ramp's centre is now at -330, which brings its right edge past -200 as well.
  world->setX(-1000);
  course::walkObjects(st());
  EXPECT_TRUE(ramp->isRemoved());
  EXPECT_TRUE(st().objects.empty());
}

}  // namespace
