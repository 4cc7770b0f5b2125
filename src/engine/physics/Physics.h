#pragma once
// Rigid-body physics on Box2D 2.4, in the game's units: 30 points per metre,
// gravity in m/s^2, forces in newtons, velocities in points per second,
// spin in degrees per second, positions in the display object's parent frame
// (physics objects live in one group tree whose origin is the world's origin).
//
// What the display list calls (Display.cpp):
//   attachBody(b)   body_ = std::move(b)          (an old body is destroyed)
//   destroyBody()   body_.reset()                 (~Body tells the world)
//   setX/setY/setPosition/setRotation: after storing the value,
//                   if (body_) body_->setTransform(x_, y_, rotation_);
//   removeSelf() and ~DisplayObject destroy the body the same way.
// ~Body is safe at any time: while the world steps, the Box2D body is parked
// (no more events) and destroyed when the step ends; after the world is gone
// it does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Display.h"

namespace engine::physics {

constexpr float POINTS_PER_METRE = 30.0f;

enum class BodyType { Static, Dynamic, Kinematic };

struct Filter {
  uint16_t category = 1;
  uint16_t mask = 0xFFFF;
};

struct ShapeDef {
  enum class Kind { Circle, Box, Polygon };
  Kind kind = Kind::Box;
  float radius = 0;                     // circle
  float halfWidth = 0, halfHeight = 0;  // box
  float offsetX = 0, offsetY = 0;       // box or circle centre in the object's frame
  float angle = 0;                      // box turn in the object's frame, degrees
  std::vector<Vec2> vertices;           // polygon, in points, object frame (convex, <= 8)
  float density = 1, friction = 0.3f, bounce = 0;
  bool sensor = false;
  Filter filter;

  static ShapeDef circle(float r) {
    ShapeDef s;
    s.kind = Kind::Circle;
    s.radius = r;
    return s;
  }
  static ShapeDef box(float w, float h) {
    ShapeDef s;
    s.kind = Kind::Box;
    s.halfWidth = w / 2;
    s.halfHeight = h / 2;
    return s;
  }
  static ShapeDef polygon(std::vector<Vec2> v) {
    ShapeDef s;
    s.kind = Kind::Polygon;
    s.vertices = std::move(v);
    return s;
  }
  // A box the size of the object as drawn (scale included), centred on its
  // content whatever its anchor.
  static ShapeDef fitted(const DisplayObject& o);
  ShapeDef& withMaterial(float d, float f, float b) {
    density = d;
    friction = f;
    bounce = b;
    return *this;
  }
  ShapeDef& withFilter(Filter f) {
    filter = f;
    return *this;
  }
  ShapeDef& asSensor(bool s = true) {
    sensor = s;
    return *this;
  }
};

// Shape sizes are in points and are not scaled by the object's scale; shapes
// turn with the object. No shapes: one fitted box (ShapeDef::fitted).
struct BodyDef {
  BodyType type = BodyType::Dynamic;
  std::vector<ShapeDef> shapes;
  bool bullet = false;
  bool fixedRotation = false;
  float gravityScale = 1;
  float linearDamping = 0, angularDamping = 0;
  bool sleepingAllowed = true;
};

enum class ContactPhase { Began, Ended };

// Delivered to the listener of each of the two bodies, from its own side.
struct CollisionEvent {
  ContactPhase phase = ContactPhase::Began;
  DisplayObject* self = nullptr;
  DisplayObject* other = nullptr;
  DisplayPtr otherPtr;  // keeps the other alive while the event is handled
  float x = 0, y = 0;   // contact point (world points), began only
};

class PreContact {
 public:
  explicit PreContact(void* contact) : contact_(contact) {}
  void disable();  // for this step only
 private:
  void* contact_;
};

struct PreCollisionEvent {
  DisplayObject* self = nullptr;
  DisplayObject* other = nullptr;
  DisplayPtr otherPtr;
  PreContact* contact = nullptr;
  float normalX = 0, normalY = 0;  // from self towards other
};

struct PostCollisionEvent {
  DisplayObject* self = nullptr;
  DisplayObject* other = nullptr;
  DisplayPtr otherPtr;
  float force = 0;     // normal impulse
  float friction = 0;  // tangent impulse
};

class World;

class Body {
 public:
  ~Body();
  DisplayObject* owner() const { return owner_; }
  World* world() const { return world_; }
  bool isValid() const { return b2body_ != nullptr; }

  BodyType type() const;
  void setType(BodyType t);  // deferred while the world is locked
  bool isSensor() const;
  void setSensor(bool s);                      // every fixture; deferred while locked
  void setLinearVelocity(float vx, float vy);  // points / s
  Vec2 linearVelocity() const;
  void setAngularVelocity(float degPerSec);
  float angularVelocity() const;
  // Newtons at a world point (points); acts for one step.
  void applyForce(float fx, float fy, float px, float py);
  void applyLinearImpulse(float ix, float iy, float px, float py);
  void setAwake(bool awake);
  bool isAwake() const;
  float mass() const;  // kg
  void setBullet(bool b);
  void setGravityScale(float g);
  void setFixedRotation(bool f);                           // deferred while locked
  void setFilter(Filter f);                                // every fixture
  void setTransform(float x, float y, float rotationDeg);  // world points; deferred while locked

  // Contact listeners. Began/ended and post-contacts are delivered after the
  // step (the world is unlocked then: bodies may be made, moved, removed);
  // pre-contacts arrive inside the step and may only disable the contact or
  // make changes the world defers. replaceBody carries them to the new body.
  std::function<void(const CollisionEvent&)> onCollision;
  std::function<void(const PreCollisionEvent&)> onPreCollision;
  std::function<void(const PostCollisionEvent&)> onPostCollision;

  // Internals.
  Body(World* w, DisplayObject* owner, uint64_t serial) : world_(w), owner_(owner), serial_(serial) {}
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;
  void* raw() const { return b2body_; }
  void setRaw(void* b) { b2body_ = b; }
  uint64_t serial() const { return serial_; }
  void detach() {
    b2body_ = nullptr;
    world_ = nullptr;
  }

 private:
  World* world_;
  DisplayObject* owner_;
  uint64_t serial_;
  void* b2body_ = nullptr;  // null until made (while locked) and once detached
};

// Held by the world while it exists; invalid once removed, once either body
// is removed (after the step, if that happens during one) or the world goes.
class Joint {
 public:
  bool isValid() const { return b2joint_ != nullptr; }
  void removeSelf();  // deferred while the world is locked; no-op if gone
  // Internals.
  explicit Joint(World* w) : world_(w) {}
  void* raw() const { return b2joint_; }
  void setRaw(void* j) { b2joint_ = j; }
  World* world() const { return world_; }
  bool removeRequested() const { return removeRequested_; }
  void detach() {
    b2joint_ = nullptr;
    world_ = nullptr;
  }

 private:
  World* world_;
  void* b2joint_ = nullptr;  // null while made during a step, and once gone
  bool removeRequested_ = false;
};
using JointPtr = std::shared_ptr<Joint>;

struct DebugLine {
  Vec2 a, b;
  Color color;
};

// A world starts paused (call start) with gravity (0, 9.8). It may be
// destroyed from a began/ended or post-contact listener (delivery stops
// there), but not from a pre-contact one: Box2D is inside its step then.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void setGravity(float gx, float gy);  // m/s^2
  Vec2 gravity() const;
  void start();
  void pause();
  bool isRunning() const { return running_; }
  bool isLocked() const;

  // Creates a body for obj at its current position and rotation. Returns the
  // body, also reachable through obj->body(). Deferred while locked (the
  // returned body is valid once the step ends).
  Body* addBody(DisplayObject& obj, const BodyDef& def);
  // Replaces obj's body with a new one of another shape.
  Body* replaceBody(DisplayObject& obj, const BodyDef& def);
  void removeBody(DisplayObject& obj);

  // Pivot joint between two bodies at a world anchor (points).
  JointPtr newPivotJoint(DisplayObject& a, DisplayObject& b, float anchorX, float anchorY);

  // One step of dt seconds (1 / fps), then the changes deferred during it run
  // in order, then every moving body's display object takes the body's
  // position and rotation, then the queued contact events are delivered.
  // A paused world does not step.
  void step(float dt);

  // Every body that a dynamic circle of radius r at (x, y) (world points)
  // with filter f would be touching in this step's contacts: the same
  // filter rule and the same touching test as Box2D's narrow phase, sensors
  // included. Nothing is made or moved, so the broad phase stays as it is.
  // Bodies come in the tree's order; each at most once a call.
  void queryCircle(float x, float y, float r, Filter f, const std::function<void(Body&)>& fn);
  // The same for n circles at once, fn told which circle (in order) touches.
  void queryCircles(const Vec2* centres, size_t n, float r, Filter f, const std::function<void(size_t, Body&)>& fn);

  // Every body with a fixture whose box overlaps this one (world points),
  // each once, in the tree's order. Nothing is made or moved.
  void queryBox(float xMin, float yMin, float xMax, float yMax, const std::function<void(Body&)>& fn);
  // The same for a reader that only looks (the autopilot's copy of the course).
  void queryBox(float xMin, float yMin, float xMax, float yMax, const std::function<void(const Body&)>& fn) const;

  // Outlines of every body, in world points, for --debug-physics.
  std::vector<DebugLine> debugLines() const;
  size_t bodyCount() const;
  size_t jointCount() const;

  // Internals.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  bool running_ = false;
};

// Worlds currently alive (the frame loop steps the running ones).
const std::vector<World*>& worlds();
long liveBodies();  // bodies in all live worlds
// A running digest of every step of every world: each body's place, turn and
// speeds, bit for bit, in Box2D's own order. Two runs with the same digest
// rode the same race body for body (the browser against the desktop).
uint64_t stepDigest();
// One line a step into the file (world, its step, bodies, digest so far),
// and every body's numbers in the steps from bodiesFrom to bodiesTo of every
// world: where two builds part, and which body parted first.
void traceSteps(const std::string& path, int64_t bodiesFrom = -1, int64_t bodiesTo = -1);
void setDebugDraw(bool on);
bool debugDraw();

}  // namespace engine::physics
