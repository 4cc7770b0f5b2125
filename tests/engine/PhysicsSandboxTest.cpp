// The sandbox: copies that move as their sources would, without touching
// them; its contact reports; pinned planks; and the world's box query it is
// filled from.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PhysicsTestWorld.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/PhysicsSandbox.h"
#include "engine/render/Display.h"

using namespace engine;
using namespace engine::physics;
using namespace physicstest;

namespace {

struct SandboxFixture : WorldFixture {
  DisplayPtr ground = newRect(nullptr, 0, 10, 2000, 20);  // top at y = 0
  DisplayPtr ball = newCircle(nullptr, -200, -100, BALL_R);
  Sandbox box;
  void SetUp() override {
    WorldFixture::SetUp();
    world->addBody(*ground, plankDef(2000, 20));
    world->addBody(*ball, ballDef());
    ball->body()->setLinearVelocity(300, 0);
    box.setGravity(world->gravity());
  }
};

}  // namespace

TEST_F(SandboxFixture, ACopyMovesExactlyAsItsSourceAndLeavesItAlone) {
  for (int fps : {30, 60}) {
    SCOPED_TRACE(fps);
    steps(3, fps);  // in motion, not at rest
    const int g = box.copy(*ground->body(), BodyType::Static);
    const int b = box.copy(*ball->body(), BodyType::Dynamic);
    ASSERT_GE(g, 0);
    ASSERT_GE(b, 0);
    const float x0 = ball->x(), y0 = ball->y();
    // A drop, a landing and a roll: the copy keeps step with the source.
    std::vector<Sandbox::Motion> copied;
    for (int i = 0; i < fps; ++i) {
      box.step(1.0f / static_cast<float>(fps));
      copied.push_back(box.motion(b));
    }
    EXPECT_FLOAT_EQ(ball->x(), x0) << "the source did not move while the copy did";
    EXPECT_FLOAT_EQ(ball->y(), y0);
    for (int i = 0; i < fps; ++i) {
      world->step(1.0f / static_cast<float>(fps));
      ASSERT_NEAR(copied[static_cast<size_t>(i)].x, ball->x(), 1e-3) << "frame " << i;
      ASSERT_NEAR(copied[static_cast<size_t>(i)].y, ball->y(), 1e-3) << "frame " << i;
      ASSERT_NEAR(copied[static_cast<size_t>(i)].vx, ball->body()->linearVelocity().x, 1e-2) << "frame " << i;
    }
    EXPECT_NEAR(ball->y(), -BALL_R, 0.5) << "it landed on the ground";
    box.clear();
    EXPECT_EQ(box.count(), 0);
  }
}

TEST_F(SandboxFixture, WatchedBodiesHearTheirContactsWithWhereTheyTouch) {
  const int g = box.copy(*ground->body(), BodyType::Static);
  const int b = box.copy(*ball->body(), BodyType::Dynamic);
  const int other = box.copy(*ball->body(), BodyType::Dynamic);  // not watched
  box.setVelocity(other, 0, 0);
  box.watch(b);
  EXPECT_EQ(box.tag(g), ground.get());
  EXPECT_EQ(box.tag(b), ball.get());

  std::vector<Sandbox::Touch> began;
  for (int i = 0; i < 60 && began.empty(); ++i) {
    box.step(1.0f / 60);
    for (const Sandbox::Touch& t : box.touches())
      if (t.phase == ContactPhase::Began && t.other == g) began.push_back(t);
  }
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(began[0].self, b);
  // The ball lands on its underside: the touch is below its centre.
  EXPECT_NEAR(began[0].y, 0, 1);
  EXPECT_NEAR(began[0].x, box.motion(b).x, 2);
  for (const Sandbox::Touch& t : box.touches()) EXPECT_NE(t.self, other) << "only watched bodies report";

  // Thrown up, it leaves the ground: ended.
  box.setVelocity(b, 300, -600);
  bool ended = false;
  for (int i = 0; i < 10 && !ended; ++i) {
    box.step(1.0f / 60);
    for (const Sandbox::Touch& t : box.touches()) ended |= t.phase == ContactPhase::Ended && t.other == g;
  }
  EXPECT_TRUE(ended);
}

TEST_F(SandboxFixture, FindContactsReportsWhatIsTouchingWithoutMovingIt) {
  ball->body()->setTransform(0, -BALL_R + 0.1f, 0);  // resting on the ground
  world->step(1.0f / 60);
  const int g = box.copy(*ground->body(), BodyType::Static);
  const int b = box.copy(*ball->body(), BodyType::Dynamic);
  box.watch(b);
  const Sandbox::Motion before = box.motion(b);
  box.findContacts();
  ASSERT_EQ(box.touches().size(), 1u);
  EXPECT_EQ(box.touches()[0].phase, ContactPhase::Began);
  EXPECT_EQ(box.touches()[0].other, g);
  EXPECT_FLOAT_EQ(box.motion(b).x, before.x);
  EXPECT_FLOAT_EQ(box.motion(b).y, before.y);
  // The next step goes on from them: nothing begins again.
  box.step(1.0f / 60);
  for (const Sandbox::Touch& t : box.touches()) EXPECT_NE(t.phase, ContactPhase::Began);
}

TEST_F(SandboxFixture, APinnedPlankHoldsTheBallUntilReleased) {
  auto plank = newRect(nullptr, 500, -200, 100, 10);
  world->addBody(*plank, plankDef(100, 10, BodyType::Dynamic));
  const int p = box.copy(*plank->body(), BodyType::Dynamic);
  box.pin(p);
  auto rider = newCircle(nullptr, 500, -220, BALL_R);
  world->addBody(*rider, ballDef());
  const int b = box.copy(*rider->body(), BodyType::Dynamic);
  for (int i = 0; i < 60; ++i) box.step(1.0f / 60);
  EXPECT_NEAR(box.motion(p).y, -200, 0.5) << "pinned: neither gravity nor the ball moves it";
  EXPECT_NEAR(box.motion(b).y, -205 - BALL_R, 1) << "the ball rests on it";
  box.release(p);
  for (int i = 0; i < 30; ++i) box.step(1.0f / 60);
  EXPECT_GT(box.motion(p).y, -150) << "released, it falls";
  EXPECT_GT(box.motion(b).y, -150) << "and the ball with it";
}

// A look ahead carried over frames rides the world as it stood when it
// began: a record makes, later, the copy its moment would have made, the
// source having moved on or gone meanwhile.
TEST_F(SandboxFixture, ARecordMakesTheCopyOfItsMomentAfterTheSourceMovedOrWent) {
  steps(3, 60);
  const auto groundRec = Sandbox::record(*ground->body());
  const auto ballRec = Sandbox::record(*ball->body());
  ASSERT_TRUE(groundRec && ballRec);
  Sandbox now;
  now.setGravity(world->gravity());
  now.copy(*ground->body(), BodyType::Static);
  const int a = now.copy(*ball->body(), BodyType::Dynamic);

  steps(30, 60);  // the source rolls on
  engine::DisplayObject* const tag = ball.get();
  ball.reset();  // and goes: the record holds it
  Sandbox later;
  later.setGravity(world->gravity());
  later.make(*groundRec, BodyType::Static);
  const int b = later.make(*ballRec, BodyType::Dynamic);
  EXPECT_EQ(later.tag(b), tag);
  EXPECT_FALSE(later.tag(b)->isRemoved());
  for (int i = 0; i < 60; ++i) {
    now.step(1.0f / 60);
    later.step(1.0f / 60);
    const Sandbox::Motion m = now.motion(a), n = later.motion(b);
    ASSERT_EQ(m.x, n.x) << "step " << i;  // the very bits
    ASSERT_EQ(m.y, n.y) << "step " << i;
    ASSERT_EQ(m.rotation, n.rotation) << "step " << i;
    ASSERT_EQ(m.vx, n.vx) << "step " << i;
  }
  EXPECT_EQ(now.contactCount(), 1) << "the ball has landed on the ground";
  EXPECT_EQ(later.contactCount(), 1);
}

TEST_F(SandboxFixture, ACopyCanBeMadeAnotherType) {
  auto trap = newRect(nullptr, 100, -300, 20, 20);
  world->addBody(*trap, plankDef(20, 20, BodyType::Static));
  const int t = box.copy(*trap->body(), BodyType::Static);
  box.step(1.0f / 60);
  EXPECT_FLOAT_EQ(box.motion(t).y, -300);
  box.setType(t, BodyType::Dynamic);
  for (int i = 0; i < 30; ++i) box.step(1.0f / 60);
  EXPECT_GT(box.motion(t).y, -290) << "let go, it falls";
}

TEST_F(WorldFixture, QueryBoxFindsEachBodyOverlappingTheBoxOnce) {
  auto near = newRect(nullptr, 50, 0, 40, 40);
  auto far = newRect(nullptr, 500, 0, 40, 40);
  auto wide = newRect(nullptr, 0, 100, 1000, 10);
  BodyDef two = plankDef(40, 40);
  two.shapes.push_back(ShapeDef::box(10, 10).withMaterial(1, 1, 0));  // a second fixture
  world->addBody(*near, two);
  world->addBody(*far, plankDef(40, 40));
  world->addBody(*wide, plankDef(1000, 10));
  std::vector<DisplayObject*> found;
  world->queryBox(0, -50, 100, 150, [&](Body& b) { found.push_back(b.owner()); });
  std::sort(found.begin(), found.end());
  std::vector<DisplayObject*> expected{near.get(), wide.get()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
}

// Far out along the course the world moves Box2D's origin back; positions in
// and out (bodies, the display, transforms, queries, the sandbox's copies)
// stay in game points throughout, and the ride carries on smoothly.
TEST_F(WorldFixture, FarOutTheOriginMovesBackAndGamePointsStayPut) {
  constexpr float M = 30;                                   // points per metre
  auto road = newRect(nullptr, 4150 * M, 10, 300 * M, 20);  // 4000 m to 4300 m, top at y = 0
  auto rider = newCircle(nullptr, 4090 * M, -BALL_R, BALL_R);
  world->addBody(*road, plankDef(300 * M, 20));
  world->addBody(*rider, ballDef());
  rider->body()->setLinearVelocity(20 * M, 0);
  float last = rider->x();
  for (int i = 0; i < 60; ++i) {
    world->step(1.0f / 60);
    const float moved = rider->x() - last;
    ASSERT_GT(moved, 0.2f * M / 60) << "frame " << i;
    ASSERT_LT(moved, 2 * 20 * M / 60) << "frame " << i;
    ASSERT_NEAR(rider->y(), -BALL_R, 1) << "frame " << i;
    last = rider->x();
  }
  EXPECT_EQ(world->impl().originX, World::Impl::SHIFT_METRES) << "the rider passed the first step";
  EXPECT_GT(rider->x(), 4100 * M);

  // A body made, moved and looked for afterwards, all in game points.
  auto block = newRect(nullptr, 4200 * M, -50, 20, 20);
  world->addBody(*block, plankDef(20, 20, BodyType::Dynamic));
  world->step(1.0f / 60);
  EXPECT_NEAR(block->x(), 4200 * M, 0.05);
  block->body()->setTransform(4250 * M, -200, 0);
  world->step(1.0f / 60);
  EXPECT_NEAR(block->x(), 4250 * M, 0.05);
  int found = 0;
  world->queryCircle(4250 * M, -200, 5, PhysicsConst::NORMAL_FILTER, [&](Body& b) { found += &b == block->body(); });
  EXPECT_EQ(found, 1);
  found = 0;
  world->queryBox(rider->x() - 1, -BALL_R - 1, rider->x() + 1, -BALL_R + 1,
                  [&](Body& b) { found += &b == rider->body(); });
  EXPECT_EQ(found, 1);

  // Copies report where they are in game points too.
  Sandbox box;
  box.setGravity(world->gravity());
  box.copy(*road->body(), BodyType::Static);
  const int r = box.copy(*rider->body(), BodyType::Dynamic);
  box.step(1.0f / 60);
  world->step(1.0f / 60);
  EXPECT_NEAR(box.motion(r).x, rider->x(), 0.05);
  EXPECT_NEAR(box.motion(r).y, rider->y(), 0.05);
}
