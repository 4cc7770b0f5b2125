// The physics layer driven directly: units, deferred changes during a step,
// joints and lifetimes (filters and contacts have their own file).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "PhysicsTestWorld.h"
#include "core/PhysicsConst.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Display.h"

using namespace engine;
using namespace engine::physics;
using namespace physicstest;

// ---- Units and the body-to-display sync ----

TEST_F(WorldFixture, VelocityAndSpinAreInPointsAndDegreesPerSecond) {
  // Without gravity the velocity stays as set, so the distance covered in one second equals the
  // speed.
  world->setGravity(0, 0);
  auto ball = newCircle(nullptr, 0, 0, BALL_R);
  Body* b = world->addBody(*ball, ballDef());
  b->setLinearVelocity(300, -60);
  b->setAngularVelocity(90);
  // Read back before any step, these check the conversion to the solver's units and back; the
  // positions below check that the motion itself uses the same scale.
  EXPECT_NEAR(b->linearVelocity().x, 300, 0.01);
  EXPECT_NEAR(b->linearVelocity().y, -60, 0.01);
  EXPECT_NEAR(b->angularVelocity(), 90, 0.01);
  steps(30);  // one second
  EXPECT_NEAR(ball->x(), 300, 0.5);
  EXPECT_NEAR(ball->y(), -60, 0.5);
  EXPECT_NEAR(ball->rotation(), 90, 0.5);
}

TEST_F(WorldFixture, GravityIsInMetresPerSecondSquaredAndPullsDown) {
  EXPECT_FLOAT_EQ(world->gravity().y, 50);
  auto ball = newCircle(nullptr, 0, 0, BALL_R);
  world->addBody(*ball, ballDef());
  steps(30);
  // Half of 50 m/s^2 over one second is 25 m, 750 points; the solver's
  // semi-implicit integration lands a little beyond.
  EXPECT_NEAR(ball->y(), 750, 30);
  EXPECT_GT(ball->y(), 0);
}

TEST_F(WorldFixture, SetXMovesTheBody) {
  world->setGravity(0, 0);
  auto ball = newCircle(nullptr, 10, 20, BALL_R);
  world->addBody(*ball, ballDef());
  ball->setX(100);
  // The two coordinates are set one after the other, so the second move must keep what the first
  // one did.
  ball->setY(-40);
  steps(2);
  // Without the move the sync would put the object back where the body was.
  EXPECT_FLOAT_EQ(ball->x(), 100);
  EXPECT_FLOAT_EQ(ball->y(), -40);

  // A static plank moved by hand stops a ball where it now is.
  world->setGravity(0, 50);
  auto plank = newRect(nullptr, 0, 0, 200, 10);
  world->addBody(*plank, plankDef(200, 10));
  // The body was made around (0, 0), spanning x from -100 to 100, in the way of the ball at x =
  // 100, y = -40. Only if it follows the object does the ball come to rest near y = 195 less its
  // radius.
  plank->setPosition(100, 200);
  steps(60);
  EXPECT_NEAR(ball->y(), 200 - 5 - BALL_R, 2);
}

TEST_F(WorldFixture, ABodyStartsAtItsObjectsPositionAndTurn) {
  world->setGravity(0, 0);
  auto plank = newRect(nullptr, 50, 60, 100, 10);
  // The turn is set before the body is made, so the body has to take it from the object.
  plank->setRotation(90);
  world->addBody(*plank, plankDef(100, 10, BodyType::Dynamic));
  auto lines = world->debugLines();
  // A box is drawn as one line per side.
  ASSERT_EQ(lines.size(), 4u);
  // The limits start far beyond any real point, so the first point read replaces them.
  float yMin = 1e9f, yMax = -1e9f, xMin = 1e9f, xMax = -1e9f;
  for (const auto& l : lines) {
    for (const Vec2& p : {l.a, l.b}) {
      xMin = std::min(xMin, p.x);
      xMax = std::max(xMax, p.x);
      yMin = std::min(yMin, p.y);
      yMax = std::max(yMax, p.y);
    }
  }
  // Turned a quarter: 10 wide and 100 tall around (50, 60).
  EXPECT_NEAR(xMin, 45, 0.01);
  EXPECT_NEAR(xMax, 55, 0.01);
  EXPECT_NEAR(yMin, 10, 0.01);
  EXPECT_NEAR(yMax, 110, 0.01);
}

TEST_F(WorldFixture, APausedWorldDoesNotStep) {
  auto ball = newCircle(nullptr, 0, 0, BALL_R);
  world->addBody(*ball, ballDef());
  // The ball hangs under full gravity, so a single step let through would show as a fall.
  world->pause();
  steps(10);
  EXPECT_FLOAT_EQ(ball->y(), 0);
  world->start();
  steps(10);
  EXPECT_GT(ball->y(), 0);
}

// A force for one step, times fps / 30, changes the velocity alike at both rates.
TEST(PhysicsUnits, OneStepForceScaledByFrameRateActsAlikeAt30And60) {
  // Gives back the velocity after one step and the body's mass, which the checks below need to
  // work out the expected value.
  auto jumpVelocity = [](int fps) {
    World w;
    w.setGravity(0, 0);
    w.start();
    auto ball = newCircle(nullptr, 0, 0, BALL_R);
    Body* b = w.addBody(*ball, ballDef(PhysicsConst::PLAYER_FILTER));
    // The change in velocity is force times step time over mass. At 30 fps that is 60 / 30 = 2,
    // and at 60 fps 120 / 60 = 2, so the factor cancels the shorter step.
    float fpsC = static_cast<float>(fps) / 30.0f;
    // Applied at the ball's centre, so the force gives no spin.
    b->applyForce(0, -60 * fpsC, ball->x(), ball->y());
    w.step(1.0f / static_cast<float>(fps));
    float v = b->linearVelocity().y;
    w.step(1.0f / static_cast<float>(fps));  // the force acts for one step only
    EXPECT_FLOAT_EQ(b->linearVelocity().y, v);
    return std::make_pair(v, b->mass());
  };
  auto [v30, m] = jumpVelocity(30);
  auto [v60, m2] = jumpVelocity(60);
  EXPECT_NEAR(v30, v60, 0.01);
  // 60 N for 1/30 s on the ball: dv = 60 / m / 30 m/s.
  EXPECT_NEAR(v30, -60.0f / m / 30.0f * POINTS_PER_METRE, 0.05);
  // The area is taken in metres, hence the division by 30, and multiplied by a density of 0.5.
  EXPECT_NEAR(m, 0.5f * 3.14159265f * (BALL_R / 30) * (BALL_R / 30), 1e-4);
}

TEST(PhysicsUnits, APlayerJumpRisesAboutFortyPoints) {
  float tops[2];
  for (int fps : {30, 60}) {
    World w;
    w.setGravity(0, 50);
    w.start();
    auto ball = newCircle(nullptr, 0, 0, BALL_R);
    Body* b = w.addBody(*ball, ballDef(PhysicsConst::PLAYER_FILTER));
    b->applyForce(0, -60.0f * static_cast<float>(fps) / 30.0f, 0, 0);
    // Up is negative, so the highest point is the smallest y.
    float top = 0;
    // One second is ample: a rise of 40 points, 1.33 m, under 50 m/s^2 takes about 0.23 s.
    for (int i = 0; i < fps; ++i) {
      w.step(1.0f / static_cast<float>(fps));
      top = std::min(top, ball->y());
    }
    // 40 points is the continuous rise; the step's own gravity takes a little off.
    EXPECT_LT(top, -30) << fps << " fps";
    EXPECT_GT(top, -42) << fps << " fps";
    tops[fps == 30 ? 0 : 1] = top;
  }
  // The two rates need not agree exactly, since the longer step samples and integrates the arc
  // more coarsely.
  EXPECT_NEAR(tops[0], tops[1], 4);
}

// ---- Type, sensor and shape changes ----

TEST_F(WorldFixture, SensorAndTypeChangesTakeEffect) {
  auto plank = newRect(nullptr, 0, 100, 200, 10);
  world->addBody(*plank, plankDef(200, 10));
  auto ball = newCircle(nullptr, 0, 0, BALL_R);
  Body* b = world->addBody(*ball, ballDef());
  // The ball is brought to rest first, so that the fall afterwards can only come from the sensor
  // change.
  steps(30);
  ASSERT_NEAR(ball->y(), 85, 1);
  b->setSensor(true);  // the crash: falls through everything
  steps(15);
  // The plank's underside is at 105, so the ball's centre is already below it.
  EXPECT_GT(ball->y(), 110);

  // At x = 300 the trap is clear of the plank, which ends at 100, so nothing stops its fall.
  auto trap = newRect(nullptr, 300, 0, 20, 30);
  Body* t = world->addBody(*trap, plankDef(20, 30));
  EXPECT_EQ(t->type(), BodyType::Static);
  steps(5);
  EXPECT_FLOAT_EQ(trap->y(), 0);
  t->setType(BodyType::Dynamic);
  steps(10);
  EXPECT_GT(trap->y(), 10);
}

TEST_F(WorldFixture, ReplacingABodyKeepsListenersAndMotion) {
  world->setGravity(0, 0);
  auto ball = newCircle(nullptr, 0, 0, BALL_R);
  Body* b = world->addBody(*ball, ballDef());
  int heard = 0;
  // Set on the first body only; the count of 1 at the end shows that the replacement took it over.
  b->onCollision = [&](const CollisionEvent&) { ++heard; };
  b->setLinearVelocity(120, 0);
  BodyDef bigger = ballDef();
  bigger.shapes[0].radius = 30;
  Body* nb = world->replaceBody(*ball, bigger);
  EXPECT_EQ(ball->body(), nb);
  EXPECT_EQ(world->bodyCount(), 1u);
  EXPECT_NEAR(nb->linearVelocity().x, 120, 0.01);
  // Mass grows with the square of the radius, so three times the radius makes nine times the mass;
  // more than eight leaves room for rounding.
  EXPECT_GT(nb->mass(), 8 * 0.5f * 3.14f * (BALL_R / 30) * (BALL_R / 30));
  auto wall = newRect(nullptr, 25, 0, 10, 200);  // the old radius would not reach it
  world->addBody(*wall, plankDef(10, 200));
  // The wall's near face is at x = 20. A radius of 30 reaches it at once, while one step at 120
  // points a second moves the ball only 4 points.
  steps(1);
  EXPECT_EQ(heard, 1);
}

TEST_F(WorldFixture, ShapesAreCheckedAndFittedBoxesFollowTheObject) {
  auto o = newRect(nullptr, 0, 0, 10, 10);
  // Two points enclose no area.
  EXPECT_THROW(world->addBody(*o,
                              [] {
                                BodyDef d;
                                d.shapes.push_back(ShapeDef::polygon({{0, 0}, {1, 1}}));
                                return d;
                              }()),
               std::invalid_argument);
  // Three points on one line enclose no area either, so counting the points is not enough to
  // accept a polygon.
  EXPECT_THROW(world->addBody(*o,
                              [] {
                                BodyDef d;
                                d.shapes.push_back(ShapeDef::polygon({{0, 0}, {10, 10}, {20, 20}}));
                                return d;
                              }()),
               std::invalid_argument);
  // A refused definition must leave no half-made body on the object.
  EXPECT_EQ(o->body(), nullptr);

  auto img = newRect(nullptr, 100, 100, 200, 40);
  img->setScale(0.5f);
  // At half scale the object is 100 by 20, and this anchor puts its corner at (100, 100). The
  // fitted box must therefore be offset from the object's position, reaching to (200, 120).
  img->setAnchor(0, 0);
  BodyDef d;
  d.type = BodyType::Static;  // no shapes: fitted to the drawn object
  world->addBody(*img, d);
  auto lines = world->debugLines();
  float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
  for (const auto& l : lines) {
    // One end of each line is enough, because the outline is closed and each corner starts a line.
    xMin = std::min(xMin, l.a.x);
    xMax = std::max(xMax, l.a.x);
    yMin = std::min(yMin, l.a.y);
    yMax = std::max(yMax, l.a.y);
  }
  EXPECT_NEAR(xMin, 100, 0.01);
  EXPECT_NEAR(xMax, 200, 0.01);
  EXPECT_NEAR(yMin, 100, 0.01);
  EXPECT_NEAR(yMax, 120, 0.01);

  auto tri = newRect(nullptr, 0, 300, 10, 10);
  BodyDef td;
  td.type = BodyType::Static;
  td.shapes.push_back(ShapeDef::polygon({{-50, 0}, {50, 0}, {0, -40}}));
  world->addBody(*tri, td);
  // The list taken before the triangle was added serves as the base; the triangle adds its three
  // sides.
  EXPECT_EQ(world->debugLines().size(), lines.size() + 3);
}

// ---- Joints ----

namespace {
// A dynamic plank hung between two static posts. The plank spans -90 to 90 and the pivots sit at
// its ends, where the posts' inner faces are. The struct owns the objects, and a body goes with
// its object, so it has to live as long as the test needs the bridge.
struct Bridge {
  std::shared_ptr<RectObject> left, right, plank;
  JointPtr j1, j2;
  Bridge(World& w) {
    left = newRect(nullptr, -100, 0, 20, 20);
    right = newRect(nullptr, 100, 0, 20, 20);
    plank = newRect(nullptr, 0, 0, 180, 10);
    w.addBody(*left, plankDef(20, 20));
    w.addBody(*right, plankDef(20, 20));
    w.addBody(*plank, plankDef(180, 10, BodyType::Dynamic));
    // The joints come last because both bodies must already be in the world.
    j1 = w.newPivotJoint(*plank, *left, -90, 0);
    j2 = w.newPivotJoint(*plank, *right, 90, 0);
  }
};
}  // namespace

TEST_F(WorldFixture, APlankHeldByJointsFallsWhenTheyAreRemoved) {
  Bridge br(*world);
  ASSERT_TRUE(br.j1->isValid());
  ASSERT_TRUE(br.j2->isValid());
  EXPECT_EQ(world->jointCount(), 2u);
  steps(30);
  EXPECT_NEAR(br.plank->y(), 0, 1);
  br.j1->removeSelf();
  br.j2->removeSelf();
  br.j2->removeSelf();  // twice is harmless
  EXPECT_FALSE(br.j1->isValid());
  EXPECT_EQ(world->jointCount(), 0u);
  // Half a second of free fall is far more than the 50 points asked for, so a joint still holding
  // would be plain.
  steps(15);
  EXPECT_GT(br.plank->y(), 50);
}

TEST_F(WorldFixture, AJointRemovedDuringAStepGoesWhenTheStepEnds) {
  Bridge br(*world);
  auto ball = newCircle(nullptr, 0, -50, BALL_R);
  world->addBody(*ball, ballDef());
  bool validInside = false;
  br.plank->body()->onPreCollision = [&](const PreCollisionEvent&) {
    // Later pre-contacts must not write validInside again: by then the joints are gone and it
    // would end up false.
    if (!br.j1->isValid()) return;
    br.j1->removeSelf();
    br.j2->removeSelf();
    // Still valid right after its removal, since the step in progress may be using it.
    validInside = br.j1->isValid();
  };
  steps(30);
  EXPECT_TRUE(validInside);
  EXPECT_FALSE(br.j1->isValid());
  EXPECT_FALSE(br.j2->isValid());
  EXPECT_GT(br.plank->y(), 50);
}

TEST_F(WorldFixture, AJointGoesWithEitherBody) {
  Bridge br(*world);
  // Only the left joint hangs on this post, so the right one has to survive.
  br.left->removeSelf();
  EXPECT_FALSE(br.j1->isValid());
  EXPECT_TRUE(br.j2->isValid());
  // The plank is the other body of the right joint, whose post stays, so losing either one is
  // enough.
  br.plank->removeSelf();
  EXPECT_FALSE(br.j2->isValid());
  br.j2->removeSelf();  // a held, dead joint stays harmless
  EXPECT_EQ(world->jointCount(), 0u);
  // A joint needs two bodies of this world.
  auto loose = newRect(nullptr, 0, 0, 5, 5);
  // The loose object has no body. The call still returns a joint object that can be asked, only
  // not a valid one.
  EXPECT_FALSE(world->newPivotJoint(*loose, *br.right, 0, 0)->isValid());
}

// ---- Lifetimes ----

TEST_F(WorldFixture, RemovingAnObjectRemovesItsBody) {
  auto ball = newCircle(nullptr, 0, 0, BALL_R);
  world->addBody(*ball, ballDef());
  {
    auto other = newCircle(nullptr, 50, 0, BALL_R);
    world->addBody(*other, ballDef());
    EXPECT_EQ(liveBodies(), bodiesBefore + 2);
  }  // destroyed with its object
  EXPECT_EQ(world->bodyCount(), 1u);
  // The test still holds the object, so it can be looked at after its body has gone.
  ball->removeSelf();
  EXPECT_EQ(ball->body(), nullptr);
  EXPECT_EQ(world->bodyCount(), 0u);
  EXPECT_EQ(liveBodies(), bodiesBefore);
  steps(2);
}

TEST(PhysicsWorld, ObjectsMayOutliveTheirWorld) {
  long before = liveBodies();
  auto ball = newCircle(nullptr, 0, 0, BALL_R);
  auto plank = newRect(nullptr, 0, 0, 50, 10);
  // Declared outside the inner block so that the joint handle outlives the world too.
  JointPtr joint;
  {
    World w;
    w.start();
    w.addBody(*ball, ballDef());
    w.addBody(*plank, plankDef(50, 10, BodyType::Dynamic));
    joint = w.newPivotJoint(*ball, *plank, 0, 0);
    ASSERT_TRUE(joint->isValid());
    EXPECT_EQ(worlds().back(), &w);
    EXPECT_EQ(liveBodies(), before + 2);
  }
  EXPECT_EQ(liveBodies(), before);
  EXPECT_FALSE(joint->isValid());
  joint->removeSelf();
  // Unlike removeSelf, which leaves a null body, the end of the world leaves the object with a
  // body that is no longer valid.
  ASSERT_NE(ball->body(), nullptr);
  EXPECT_FALSE(ball->body()->isValid());
  ball->setX(30);  // no world to move: harmless
  ball->body()->setLinearVelocity(1, 1);
  EXPECT_FLOAT_EQ(ball->x(), 30);
  ball->removeSelf();
  // The ball goes by removal and the plank by destruction, so both ways out are tried with the
  // world already gone.
  plank.reset();
  EXPECT_EQ(liveBodies(), before);
}

// The frame loop steps every running world once a frame by 1 / fps, after
// the per-frame listeners, and leaves paused ones alone.
TEST(PhysicsFrameLoop, RunningWorldsStepOncePerFrameAfterTheFrameListeners) {
  for (int rate : {30, 60}) {
    initForTests(rate);
    // The second world is never started, which is what keeps its ball at 0 although it has the
    // same velocity.
    World running, paused;
    running.setGravity(0, 0);
    running.start();
    auto a = newCircle(nullptr, 0, 0, BALL_R);
    auto b = newCircle(nullptr, 0, 0, BALL_R);
    running.addBody(*a, ballDef())->setLinearVelocity(300, 0);
    paused.addBody(*b, ballDef())->setLinearVelocity(300, 0);
    std::vector<float> seenByListener;
    // Notes the position at the start of each frame, so an entry shows the steps of earlier frames
    // only.
    addFrameListener([&] { seenByListener.push_back(a->x()); });
    for (int i = 0; i < rate; ++i) runLogicFrame();  // one second
    EXPECT_NEAR(a->x(), 300, 0.5) << rate;
    EXPECT_FLOAT_EQ(b->x(), 0) << rate;
    ASSERT_EQ(seenByListener.size(), static_cast<size_t>(rate));
    EXPECT_FLOAT_EQ(seenByListener[0], 0) << "listeners run before the frame's step";
    // The second frame sees exactly one step: 10 points at 30 fps, 5 at 60.
    EXPECT_NEAR(seenByListener[1], 300.0f / static_cast<float>(rate), 0.01);
    // The listener refers to locals of this pass, so the runtime is reset before the next pass
    // runs any frames.
    resetForTests();
  }
}
