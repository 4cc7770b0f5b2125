// Collision filters and contact events against real contacts: which pairs
// touch, the events each side hears, and what listeners may do meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "PhysicsTestWorld.h"
#include "core/PhysicsConst.h"
#include "engine/physics/Physics.h"
#include "engine/render/Display.h"

using namespace engine;
using namespace engine::physics;
using namespace physicstest;

// ---- Collision filters against real contacts ----

namespace {
// Ties a filter to the label that TOUCHING is keyed by and that failure messages print.
struct NamedFilter {
  const char* name;
  Filter filter;
};
// Each name has to match the spelling used in TOUCHING. A label with no entry there, as "none"
// has, is expected to pass through everything, so a misspelt one would quietly change what the
// test expects.
const NamedFilter FILTERS[] = {
    {"none", PhysicsConst::NONE_FILTER},          {"course", PhysicsConst::NORMAL_FILTER},
    {"player", PhysicsConst::PLAYER_FILTER},      {"rival", PhysicsConst::ENEMY_FILTER},
    {"probe", PhysicsConst::JUDGE_FILTER},        {"gem", PhysicsConst::SCORE_ITEM_FILTER},
    {"fallgem", PhysicsConst::FALL_SCORE_FILTER},
};
// The pairs that touch; every other pair passes through.
const std::set<std::pair<std::string, std::string>> TOUCHING = {
    {"course", "course"}, {"course", "player"}, {"course", "rival"},   {"course", "probe"}, {"course", "fallgem"},
    {"player", "rival"},  {"player", "gem"},    {"player", "fallgem"}, {"rival", "rival"},
};
// The table lists a pair in one order only, so both orders are looked up: ("gem", "player") is not
// found as given, but is found as ("player", "gem").
bool touches(const std::string& a, const std::string& b) {
  return TOUCHING.count({a, b}) || TOUCHING.count({b, a});
}
}  // namespace

TEST(PhysicsFilters, EveryPairTouchesExactlyAsTheTableSays) {
  for (size_t i = 0; i < std::size(FILTERS); ++i) {
    // Starting at i takes each unordered pair once and includes a filter against itself: 7 filters
    // make 28 pairs.
    for (size_t j = i; j < std::size(FILTERS); ++j) {
      // A fresh world per pair, so no body or contact of an earlier pair can add to the counts.
      World w;
      w.setGravity(0, 0);
      w.start();
      auto a = newCircle(nullptr, 0, 0, BALL_R);
      auto b = newCircle(nullptr, 5, 0, BALL_R);  // overlapping
      Body* ba = w.addBody(*a, ballDef(FILTERS[i].filter));
      Body* bb = w.addBody(*b, ballDef(FILTERS[j].filter));
      int beganA = 0, beganB = 0;
      // Only Began is counted, since solid balls that overlap are pushed apart and may report
      // other phases within the three steps.
      ba->onCollision = [&](const CollisionEvent& e) {
        if (e.phase == ContactPhase::Began) {
          ++beganA;
          EXPECT_EQ(e.other, b.get());
        }
      };
      bb->onCollision = [&](const CollisionEvent& e) {
        if (e.phase == ContactPhase::Began) {
          ++beganB;
          EXPECT_EQ(e.other, a.get());
        }
      };
      for (int k = 0; k < 3; ++k) w.step(1.0f / 30);
      // Worked through: player with gem is in the table and expects 1 on both sides, probe with
      // gem is not and expects 0. More than one Began for a lasting contact would fail too.
      int expected = touches(FILTERS[i].name, FILTERS[j].name) ? 1 : 0;
      EXPECT_EQ(beganA, expected) << FILTERS[i].name << " / " << FILTERS[j].name;
      EXPECT_EQ(beganB, expected) << FILTERS[i].name << " / " << FILTERS[j].name;
    }
  }
}

TEST(PhysicsFilters, ASensorGemGivesBeganAndEndedOnly) {
  World w;
  w.setGravity(0, 0);
  w.start();
  auto gem = newCircle(nullptr, 0, 0, BALL_R);
  BodyDef gd = ballDef(PhysicsConst::SCORE_ITEM_FILTER, BodyType::Static);
  gd.shapes[0].asSensor();
  Body* g = w.addBody(*gem, gd);
  auto player = newCircle(nullptr, -40, 0, BALL_R);
  Body* p = w.addBody(*player, ballDef(PhysicsConst::PLAYER_FILTER));
  std::vector<ContactPhase> phases;
  int pre = 0, post = 0;
  // Every phase is recorded in order, so a repeated or unexpected phase breaks the comparison
  // below as surely as a missing one.
  g->onCollision = [&](const CollisionEvent& e) { phases.push_back(e.phase); };
  g->onPreCollision = [&](const PreCollisionEvent&) { ++pre; };
  g->onPostCollision = [&](const PostCollisionEvent&) { ++post; };
  // At 300 points a second a step covers 10 points, so 30 steps carry the player from -40 to about
  // 260, into the gem and out on the far side.
  p->setLinearVelocity(300, 0);
  for (int k = 0; k < 30; ++k) w.step(1.0f / 30);
  EXPECT_EQ(phases, (std::vector<ContactPhase>{ContactPhase::Began, ContactPhase::Ended}));
  EXPECT_EQ(pre, 0);
  EXPECT_EQ(post, 0);
  EXPECT_GT(player->x(), 40);  // passed through
  EXPECT_TRUE(g->isSensor());
}

// ---- Contact events ----

TEST_F(WorldFixture, LandingGivesBeganWithThePointAndAPostContactImpulse) {
  auto plank = newRect(nullptr, 0, 100, 200, 10);
  world->addBody(*plank, plankDef(200, 10));
  auto ball = newCircle(nullptr, 0, 0, BALL_R);
  Body* b = world->addBody(*ball, ballDef(PhysicsConst::PLAYER_FILTER));
  // Events are copied out here and checked after the run, when the contact itself may have
  // changed.
  std::vector<CollisionEvent> began;
  float maxForce = 0;
  b->onCollision = [&](const CollisionEvent& e) {
    if (e.phase == ContactPhase::Began) began.push_back(e);
  };
  b->onPostCollision = [&](const PostCollisionEvent& e) {
    EXPECT_EQ(e.other, plank.get());
    EXPECT_EQ(e.otherPtr.get(), plank.get());
    // Post-contacts may go on while the ball rests on the plank, so the greatest force is kept to
    // catch the landing.
    maxForce = std::max(maxForce, e.force);
  };
  steps(30);
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(began[0].self, ball.get());
  EXPECT_NEAR(began[0].y, 95, 3);  // top face of the plank
  EXPECT_NEAR(began[0].x, 0, 3);
  // Falling about 80 points under 50 m/s^2 meets the plank at ~9 m/s: an
  // impulse of about m * v, well above the riders' landing threshold of 1.
  EXPECT_GT(maxForce, 1.0f);
  EXPECT_LT(maxForce, 3.0f);
  EXPECT_NEAR(ball->y(), 100 - 5 - BALL_R, 1);
}

TEST_F(WorldFixture, PreContactDisableLetsABallPassThroughAPlank) {
  // The run without disable comes first as a control. The set-up is the same both times, so
  // falling through can only come from the disable call.
  for (bool disable : {false, true}) {
    auto plank = newRect(nullptr, 0, 100, 200, 10);
    Body* pb = world->addBody(*plank, plankDef(200, 10));
    auto ball = newCircle(nullptr, 0, 0, BALL_R);
    world->addBody(*ball, ballDef(PhysicsConst::PLAYER_FILTER));
    int calls = 0;
    pb->onPreCollision = [&](const PreCollisionEvent& e) {
      ++calls;
      EXPECT_EQ(e.other, ball.get());
      // Only the first call has a known side: a ball let through sinks into the plank and out
      // below it, where the normal may point another way.
      if (calls == 1) {
        // The y axis grows downwards, so up from the plank to the ball is a negative y.
        EXPECT_LT(e.normalY, -0.9f);  // from the plank up towards the ball
      }
      // Box2D enables a contact again for the next step, so this has to run at every pre-contact,
      // not just the first, while the ball passes through.
      if (disable) e.contact->disable();
    };
    steps(30);
    EXPECT_GT(calls, 0);
    if (disable)
      EXPECT_GT(ball->y(), 150) << "fell through";
    else
      EXPECT_NEAR(ball->y(), 85, 1) << "rests on the plank";
    // Both passes share the fixture's world, so the first plank and ball must go before the second
    // pair is put in the same place.
    plank->removeSelf();
    ball->removeSelf();
  }
}

TEST_F(WorldFixture, ABodyRemovedInsideAPreContactGoesAfterTheStep) {
  auto plank = newRect(nullptr, 0, 100, 200, 10);
  Body* pb = world->addBody(*plank, plankDef(200, 10));
  auto ball = newCircle(nullptr, 0, 0, BALL_R);
  world->addBody(*ball, ballDef());
  int calls = 0;
  bool lockedInside = false;
  pb->onPreCollision = [&](const PreCollisionEvent& e) {
    ++calls;
    lockedInside = world->isLocked();
    // The world is locked here, so the body can only go once the step is over. The single call
    // counted below shows that the removed ball brings no further pre-contact.
    e.other->removeSelf();
    // Anything else done to the world now is deferred, not lost.
    plank->body()->setType(BodyType::Dynamic);
  };
  steps(30);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(lockedInside);
  EXPECT_EQ(ball->body(), nullptr);
  EXPECT_TRUE(ball->isRemoved());
  EXPECT_EQ(world->bodyCount(), 1u);
  // Of the two bodies made here only the plank's is left, so the ball's was really freed and not
  // just detached from its object.
  EXPECT_EQ(liveBodies(), bodiesBefore + 1);
  EXPECT_EQ(plank->body()->type(), BodyType::Dynamic);
  EXPECT_GT(plank->y(), 100);  // now falls
}

TEST_F(WorldFixture, ABodyRemovedByTheOtherSidesListenerHearsNothingMore) {
  world->setGravity(0, 0);
  auto a = newCircle(nullptr, 0, 0, BALL_R);
  auto b = newCircle(nullptr, 5, 0, BALL_R);
  Body* ba = world->addBody(*a, ballDef());
  Body* bb = world->addBody(*b, ballDef());
  int heard = 0;
  // Both listeners remove the other side, so the test does not depend on which is told first: the
  // one that hears first must silence the other.
  ba->onCollision = [&](const CollisionEvent& e) {
    ++heard;
    e.other->removeSelf();
  };
  bb->onCollision = [&](const CollisionEvent& e) {
    ++heard;
    e.other->removeSelf();
  };
  steps(3);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(world->bodyCount(), 1u);
  // Exactly one of the two is gone, whichever it was.
  EXPECT_TRUE(a->isRemoved() != b->isRemoved());
}

TEST_F(WorldFixture, AListenerMayReplaceItselfAndAddBodies) {
  auto plank = newRect(nullptr, 0, 100, 200, 10);
  world->addBody(*plank, plankDef(200, 10));
  auto ball = newCircle(nullptr, 0, 0, BALL_R);
  Body* b = world->addBody(*ball, ballDef());
  std::shared_ptr<CircleObject> spawned;
  int calls = 0;
  b->onCollision = [&](const CollisionEvent&) {
    ++calls;
    b->onCollision = nullptr;  // destroys this very function while it runs
    // The captures are still used after the listener has been cleared, so the callable must stay
    // alive until it returns. The new circle is held by the outer pointer and so outlives the
    // call.
    spawned = newCircle(nullptr, 0, -100, BALL_R);
    world->addBody(*spawned, ballDef());
  };
  steps(30);
  // Having cleared itself, the listener stays silent for any later contact, such as the spawned
  // ball coming down on this one.
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(spawned);
  EXPECT_GT(spawned->y(), -100);  // simulated
  EXPECT_EQ(world->bodyCount(), 3u);
}

TEST(PhysicsWorld, AListenerMayDestroyTheWorld) {
  auto w = std::make_unique<World>();
  w->setGravity(0, 0);
  w->start();
  auto a = newCircle(nullptr, 0, 0, BALL_R);
  auto b = newCircle(nullptr, 5, 0, BALL_R);
  long before = liveBodies();
  // Either side may be told first, so both destroy the world. Resetting the pointer once it is
  // empty does nothing.
  w->addBody(*a, ballDef())->onCollision = [&](const CollisionEvent&) { w.reset(); };
  w->addBody(*b, ballDef())->onCollision = [&](const CollisionEvent&) { w.reset(); };
  // The step is entered through a plain pointer because w turns null while it runs. After the step
  // raw points at a destroyed world and must not be used.
  World* raw = w.get();
  raw->step(1.0f / 30);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(liveBodies(), before);
  EXPECT_FALSE(a->body()->isValid());
}

// The gem pickup: the pre-contact disables the contact and turns the gem into
// a sensor (deferred to the end of the step); the rider rolls on unslowed.
TEST_F(WorldFixture, AGemTurnedSensorInsideItsPreContactLetsTheRiderThrough) {
  world->setGravity(0, 0);
  auto gem = newCircle(nullptr, 0, 0, 12);
  Body* g = world->addBody(*gem, [] {
    BodyDef d;
    d.type = BodyType::Static;
    d.shapes.push_back(ShapeDef::circle(12).withFilter(PhysicsConst::SCORE_ITEM_FILTER));
    return d;
  }());
  // The path is 5 points off the gem's centre, so any push from the contact would change the
  // height as well as the speed; both are checked at the end.
  auto ball = newCircle(nullptr, -60, 5, BALL_R);
  Body* b = world->addBody(*ball, ballDef(PhysicsConst::PLAYER_FILTER));
  int pre = 0, began = 0;
  // Starts as true so that the check below also fails if the listener never runs.
  bool sensorInside = true;
  b->onPreCollision = [&](const PreCollisionEvent& e) {
    ++pre;
    // Disabling covers the step in progress, while the sensor change takes over once that step has
    // ended. Without the first, this step would still slow the rider.
    e.contact->disable();
    e.other->body()->setSensor(true);
    sensorInside = e.other->body()->isSensor();
  };
  b->onCollision = [&](const CollisionEvent& e) {
    if (e.phase == ContactPhase::Began) ++began;
  };
  b->setLinearVelocity(300, 0);
  // Fifteen steps of 10 points take the rider from -60 to about 90, well clear of the gem.
  steps(15);
  EXPECT_EQ(pre, 1);
  EXPECT_FALSE(sensorInside) << "the change waits for the step to end";
  EXPECT_TRUE(g->isSensor());
  EXPECT_EQ(began, 1);
  EXPECT_NEAR(b->linearVelocity().x, 300, 0.5);
  EXPECT_NEAR(ball->y(), 5, 0.01);
}

// ---- Circle queries stand in for probe bodies ----

TEST(PhysicsQueries, ACircleQueryTouchesWhatAProbeBodyWould) {
  // A turned static box, probes just inside, on and just outside its edges.
  const float xs[] = {-30, -21.5f, -20.5f, -19, 0, 19, 20.5f, 21.5f, 30};
  // The box has half sides of 20 and 5 and the probe a radius of 1, so the edges meet near 21 and
  // 6 when it is not turned. The values crowd around those limits, where a query and a real
  // contact would first disagree.
  const float ys[] = {-12, -6.2f, -5.5f, 0, 5.5f, 6.2f, 12};
  // Turned by 30 degrees, the box fills only part of its upright bounds, so a query that tested
  // bounds alone would find it where no contact occurs.
  for (float angle : {0.0f, 30.0f}) {
    World w;
    w.setGravity(0, 0);
    w.start();
    auto wall = newRect(nullptr, 0, 0, 40, 10);
    wall->setRotation(angle);
    BodyDef sd;
    sd.type = BodyType::Static;
    sd.shapes.push_back(ShapeDef::box(40, 10).withFilter(PhysicsConst::NORMAL_FILTER));
    w.addBody(*wall, sd);
    auto other = newRect(nullptr, 0, 0, 40, 10);  // same place, a filter probes pass through
    sd.shapes[0].filter = PhysicsConst::PLAYER_FILTER;
    w.addBody(*other, sd);
    for (float x : xs) {
      for (float y : ys) {
        auto probe = newCircle(nullptr, x, y, 1);
        BodyDef pd;
        pd.gravityScale = 0;
        pd.shapes.push_back(ShapeDef::circle(1).withFilter(PhysicsConst::JUDGE_FILTER));
        Body* pb = w.addBody(*probe, pd);
        bool contact = false;
        pb->onCollision = [&](const CollisionEvent& e) { contact |= e.phase == ContactPhase::Began; };
        std::vector<DisplayObject*> found;
        // The query runs before the step so that both judge the same positions. The probe's own
        // body is there too, but probes do not touch each other, so at most the wall may be found.
        w.queryCircle(x, y, 1, PhysicsConst::JUDGE_FILTER, [&](Body& b) { found.push_back(b.owner()); });
        w.step(1.0f / 60);
        ASSERT_LE(found.size(), 1u);
        EXPECT_EQ(!found.empty(), contact) << "probe at " << x << ", " << y << " angle " << angle;
        if (!found.empty()) {
          EXPECT_EQ(found[0], wall.get());
        }
        probe->removeSelf();
        // The old probe is gone before the next one is placed.
        w.step(1.0f / 60);
      }
    }
  }
}
