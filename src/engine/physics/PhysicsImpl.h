#pragma once
// Private to the physics layer: the Box2D side of a World.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine::physics {

inline float toMetres(float points) {
  return points / POINTS_PER_METRE;
}
inline float toPoints(float metres) {
  return metres * POINTS_PER_METRE;
}
inline b2Vec2 toB2(float x, float y) {
  return b2Vec2(toMetres(x), toMetres(y));
}
constexpr float DEG_PER_RAD = 57.29577951308232f;
// Every world steps with these, the sandbox too, so that its copies move as
// the originals would.
constexpr int VELOCITY_ITERATIONS = 8;
constexpr int POSITION_ITERATIONS = 3;

inline b2BodyType toB2Type(BodyType t) {
  switch (t) {
    case BodyType::Static:
      return b2_staticBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

inline b2Body* rawBody(const Body& b) {
  return static_cast<b2Body*>(b.raw());
}
inline Body* bodyOf(const b2Body* b) {
  return reinterpret_cast<Body*>(const_cast<b2Body*>(b)->GetUserData().pointer);
}

void digestSandboxStep(b2World& w);

struct World::Impl : b2ContactListener, b2DestructionListener {
  explicit Impl(World* owner);
  ~Impl() override;

  // Contact events seen during the step, delivered after it.
  struct Queued {
    enum class Kind { Began, Ended, Post } kind;
    uint64_t a, b;  // body serials
    float x = 0, y = 0;
    float force = 0, friction = 0;
  };

  World* owner;
  b2World world;
  int id = 0;  // in order of making, for the step trace
  int64_t steps = 0;
  uint64_t nextSerial = 1;
  std::unordered_map<uint64_t, Body*> bodies;  // live bodies by serial
  std::vector<JointPtr> joints;                // the world keeps its joints alive
  std::vector<std::function<void()>> deferred;
  std::vector<Queued> queue, dispatching;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  // Where Box2D's origin stands, in game metres along x. The race runs to the
  // right for ever; far from the origin Box2D's floats grow coarse and its
  // step dear, so the world is shifted back every SHIFT_METRES and every
  // position crossing this file is converted here.
  float originX = 0;
  static constexpr float SHIFT_METRES = 4096;

  // Game points to Box2D metres from the origin, and back.
  b2Vec2 local(float x, float y) const {
    b2Vec2 p = toB2(x, y);
    if (originX != 0) p.x -= originX;
    return p;
  }
  Vec2 game(const b2Vec2& p) const { return {toPoints(originX != 0 ? p.x + originX : p.x), toPoints(p.y)}; }
  // After a step: the moving bodies' mean x, and the shift when it is far out.
  void keepNearOrigin(double sumX, int count);

  bool locked() const { return world.IsLocked(); }
  // Runs now, or after the step when the world is locked.
  void runOrDefer(std::function<void()> fn);
  // Runs fn on the body's Box2D body now if it exists (and, when structural,
  // the world is unlocked), else after the step if the body still lives.
  void withBody(Body& body, bool structural, std::function<void(b2Body*)> fn);
  Body* find(uint64_t serial) const {
    auto it = bodies.find(serial);
    return it == bodies.end() ? nullptr : it->second;
  }

  void createRaw(Body& body, const BodyDef& def);
  void releaseBody(Body& body);  // from ~Body
  void destroyJoint(Joint& j);
  void forgetJoint(b2Joint* j);
  void flushDeferred();
  void syncBodies();
  void dispatchQueued();

  // b2ContactListener
  void BeginContact(b2Contact* c) override;
  void EndContact(b2Contact* c) override;
  void PreSolve(b2Contact* c, const b2Manifold* old) override;
  void PostSolve(b2Contact* c, const b2ContactImpulse* impulse) override;
  // b2DestructionListener: joints go with their bodies.
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture*) override {}
};

}  // namespace engine::physics
