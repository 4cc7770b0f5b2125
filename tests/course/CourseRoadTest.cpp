/*
 * Checks the road the course lays: how each segment is classified, numbered and dressed, how holes
 * move the cursor, and when old pieces go. createRoad() and makeHole() both start at the shared
 * cursor in st() and append to st().roads, so each result depends on what was laid before.
 * createRoad() also clears what lies too far left, which is why tests shift the world first and
 * then lay another piece to set the clean-up off.
 */
#include "CourseFixture.h"
#include "engine/render/Renderer.h"

namespace {

using CourseRoad = CourseFixture;

TEST_F(CourseRoad, HoleLeavesCursorAtStartPlusWidthAndDropWithTwoCliffs) {
  makeCourse();
  course->createRoad(640, 0);
  struct Case {
    float w, dy;
  };
  for (Case c : {Case{150, 0}, Case{460, 55}, Case{1050, -300}}) {
    const float x0 = st().cursorX, y0 = st().cursorY;
    const size_t before = st().roads.size();
    course::makeHole(st(), c.w, c.dy);
    EXPECT_FLOAT_EQ(st().cursorX, x0 + c.w);
    EXPECT_FLOAT_EQ(st().cursorY, y0 + c.dy);
    ASSERT_GE(st().roads.size(), 2u);
    const auto& nearCliff = attrs(st().roads[st().roads.size() - 2]);
    const auto& farCliff = attrs(st().roads.back());
    (void)before;
    EXPECT_EQ(nearCliff.attr, Attr::Cliff);
    EXPECT_EQ(farCliff.attr, Attr::Cliff);
    EXPECT_EQ(nearCliff.attr2, Attr2::Last);
    EXPECT_EQ(farCliff.attr2, Attr2::First);
    // Tops 10 below the rims, 10000 long.
    EXPECT_FLOAT_EQ(nearCliff.x1, x0);
    EXPECT_FLOAT_EQ(nearCliff.y1, y0 + 10);
    EXPECT_FLOAT_EQ(nearCliff.y2 - nearCliff.y1, 10000);
    EXPECT_FLOAT_EQ(farCliff.x1, x0 + c.w);
    EXPECT_FLOAT_EQ(farCliff.y1, y0 + c.dy + 10);
    EXPECT_FLOAT_EQ(farCliff.y2 - farCliff.y1, 10000);
    // Ground between the holes matters: a cliff laid right after ground is marked Last, one laid
    // after another cliff First.
    course->createRoad(100, 0);
  }
}

TEST_F(CourseRoad, SegmentClassificationAndMaterial) {
  makeCourse();
  course->createRoad(640, 0);
  struct Case {
    float dx, dy;
    Attr attr;
    Attr2 attr2;
    float friction, bounce;
  };
  // The order of the rows counts, since each segment is classified with the one before it in view.
  // The same 10000 drop is Last after ground, but First after a cliff or a WallDown. 9999 is still
  // a WallDown; the cliff begins at 10000.
  const Case cases[] = {
      {50, 10, Attr::Ground, Attr2::Normal, 1, 0.15f},  {0, 10000, Attr::Cliff, Attr2::Last, 0, 0.5f},
      {0, 10000, Attr::Cliff, Attr2::First, 0, 0.5f},   {0, -40, Attr::Wall, Attr2::Normal, 0, 0.15f},
      {0, 60, Attr::WallDown, Attr2::Normal, 0, 0.15f}, {0, 9999, Attr::WallDown, Attr2::Normal, 0, 0.15f},
      {0, 10000, Attr::Cliff, Attr2::First, 0, 0.5f},   {120, -3, Attr::Ground, Attr2::Normal, 1, 0.15f},
  };
  for (const Case& c : cases) {
    auto seg = course->createRoad(c.dx, c.dy);
    const BodyAttr& a = attrs(seg);
    EXPECT_EQ(a.attr, c.attr) << c.dx << "," << c.dy;
    EXPECT_EQ(a.attr2, c.attr2) << c.dx << "," << c.dy;
    const auto m = course::segmentMaterial(a);
    EXPECT_FLOAT_EQ(m.friction, c.friction);
    EXPECT_FLOAT_EQ(m.bounce, c.bounce);
    ASSERT_NE(seg->body(), nullptr);
    EXPECT_EQ(seg->body()->type(), engine::physics::BodyType::Static);
  }
}

TEST_F(CourseRoad, IdsAreUniqueAndContinueGroundMarksGroundFollowedByGround) {
  makeCourse();
  auto a = course->createRoad(640, 0);
  auto b = course->createRoad(50, 0);
  // Only one segment in the list when b was dressed: a is not marked.
  EXPECT_FALSE(attrs(a).continueGround);
  // Laying ground marks the segment before it, so b gets its flag only now that c follows. Ids, by
  // contrast, count every segment, walls included.
  auto c = course->createRoad(50, 5);
  EXPECT_TRUE(attrs(b).continueGround);
  auto wall = course->createRoad(0, -30);
  EXPECT_FALSE(attrs(c).continueGround) << "a wall is not dressed, so it marks nothing";
  course->createRoad(60, 0);
  EXPECT_FALSE(attrs(wall).continueGround);
  EXPECT_EQ(attrs(a).id, 0);
  EXPECT_EQ(attrs(b).id, 1);
  EXPECT_EQ(attrs(c).id, 2);
  EXPECT_EQ(attrs(wall).id, 3);
}

TEST_F(CourseRoad, GroundIsDressedWithFillAndGrass) {
  makeCourse();
  auto seg = course->createRoad(95, 0);
  auto layer = attrs(seg).wholeLayer.lock();
  ASSERT_TRUE(layer);
  int grass = -1;
  bool fill = false;
  for (const auto& ch : layer->children()) {
    // The segment is a rectangle in the same layer, so it is left out of the search. The fill is
    // 1920 high with its centre at 960, which puts its top edge at 0. The segment itself has alpha
    // 0 and is not seen.
    if (auto* r = dynamic_cast<engine::RectObject*>(ch.get()); r && r != seg.get()) {
      fill = true;
      EXPECT_FLOAT_EQ(r->width(), 95);
      EXPECT_FLOAT_EQ(r->height(), 1920);
      EXPECT_FLOAT_EQ(r->y(), 960);
    }
    if (ch->isGroup()) grass = static_cast<engine::Group&>(*ch).numChildren();
  }
  EXPECT_TRUE(fill);
  EXPECT_EQ(grass, 10);  // floor(95 / 10) + 1
  EXPECT_FLOAT_EQ(seg->alpha(), 0);
}

TEST_F(CourseRoad, LastSegmentIsNeverCleanedUp) {
  makeCourse();
  course->createRoad(640, 0);
  world->setX(-1e6f);  // everything lies far left of the screen
  // The clean-up runs before the new segment is appended. It drops everything but the last one, so
  // two remain each time: the one spared and the new one.
  for (int i = 0; i < 5; ++i) {
    auto prev = st().roads.back();
    course->createRoad(50, 0);
    EXPECT_FALSE(prev->isRemoved()) << "the last segment at clean-up time stays";
    EXPECT_EQ(st().roads.size(), 2u);
  }
  auto oldest = st().roads.front();
  course->createRoad(50, 0);
  EXPECT_TRUE(oldest->isRemoved());
  EXPECT_TRUE(attrs(oldest).wholeLayer.expired() || attrs(oldest).wholeLayer.lock()->isRemoved());
}

// The course lets a piece go 600 points left of the logical screen. A wide
// screen still shows it there: its fill and grass stay drawn, without a body,
// until they leave the screen; a 2:3 screen keeps nothing.
TEST_F(CourseRoad, AWideScreenKeepsDrawingWhatTheCourseLetsGoUntilItLeaves) {
  struct Case {
    int w, h;
    bool kept;
  };
  // At a logical height of 960, an 844 by 390 screen is about 2077 wide. That is 1437 more than
  // 640, half on each side, so its left edge lies at -719.
  for (const Case c : {Case{640, 960, false}, Case{844, 390, true}}) {
    ASSERT_TRUE(engine::render::init(true, c.w, c.h));
    makeCourse();
    auto first = course->createRoad(640, 0);
    auto layer = attrs(first).wholeLayer.lock();
    // A second piece is needed before the shift, because the clean-up would spare the first one as
    // the last segment.
    course->createRoad(50, 0);
    world->setX(-1300);  // the first piece's right end at -660: let go, yet on the wide screen
    course->createRoad(50, 0);
    EXPECT_TRUE(first->isRemoved()) << c.w;
    EXPECT_EQ(first->body(), nullptr);
    EXPECT_TRUE(layer->isRemoved());
    EXPECT_EQ(st().ghosts.size(), c.kept ? 2u : 0u) << c.w;  // the fill and the grass
    for (const auto& g : st().ghosts) {
      EXPECT_FALSE(g->isRemoved());
      EXPECT_EQ(g->body(), nullptr);
    }
    // A copy, so the ghosts can still be asked whether they were removed after the course has
    // emptied its own list.
    const auto ghosts = st().ghosts;
    world->setX(-1330);  // its grass ends at -686, still in sight: kept
    course::dropGhosts(st());
    EXPECT_EQ(st().ghosts.size(), ghosts.size());
    world->setX(-1400);  // past the wide screen's left edge (-719): gone
    course::dropGhosts(st());
    EXPECT_TRUE(st().ghosts.empty());
    for (const auto& g : ghosts) EXPECT_TRUE(g->isRemoved());
    course.reset();
    engine::render::shutdown();
  }
}

TEST_F(CourseRoad, RealisingSkipsZeroEntriesAndRecordsTheLastEntry) {
  makeCourse();
  course->createRoad(640, 0);
  PieceList list = {
      {PieceType::Slope, 50, 5}, {PieceType::Step, 0, -20}, {PieceType::Slope, 0, 0}, {PieceType::JumpRamp, 1, 99}};
  const float x0 = st().cursorX, y0 = st().cursorY;
  // The zero slope adds nothing, so x moves by 50 + 60 = 110 and y by 5 - 20 = -15. The ramp's own
  // 99 never reaches the cursor, but is recorded as lastY.
  course::realise(st(), list);
  // A ramp always lays 60 flat, whatever its offsets.
  EXPECT_FLOAT_EQ(st().cursorX, x0 + 50 + 60);
  EXPECT_FLOAT_EQ(st().cursorY, y0 + 5 - 20);
  EXPECT_EQ(st().lastType, PieceType::JumpRamp);
  EXPECT_FLOAT_EQ(st().lastY, 99);
}

}  // namespace
