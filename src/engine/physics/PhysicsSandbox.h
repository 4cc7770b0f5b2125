#pragma once
// A scratch world for looking ahead: copies of a live world's bodies, stepped
// on their own with the live world's step, so that "what if" can be played out
// without touching the race. Nothing here reads or changes the world the
// copies came from after they are made.
//
// Ownership: the sandbox owns its copies; a copy's tag is the source body's
// display object, which it does not keep alive (read it only while the
// source lives). Not for use from inside a step of any world.
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine::physics {

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  void setGravity(Vec2 metresPerSecond2);
  // Drops every copy.
  void clear();

  // A copy of the source as it stands now: its shapes, materials, filters,
  // pose and motion, made as the given type, tagged with the source's display
  // object. -1 when the source has no Box2D body (yet, or any more).
  int copy(const Body& source, BodyType as);

  // The source as it stands now, kept by value (its shapes copied, its
  // display object held), so that copies can be made from it later, after
  // the source world has stepped on or dropped the source: a look ahead
  // carried over frames rides the world as it stood when it began. Null
  // when the source has no Box2D body. A copy made from a record is the very
  // copy `copy` would have made when the record was taken.
  struct Record;
  static std::shared_ptr<const Record> record(const Body& source);
  int make(const Record& record, BodyType as);
  int count() const;
  // Holds a moving copy where it is, as if nailed down, while the world
  // still meets it as a moving body: no continuous collision against it, just
  // as against a plank held by its joints in the source. (Copying the joints
  // themselves loses their warmed-up impulses, and the copy sags where the
  // source does not.)
  void pin(int handle);
  // Lets a pinned copy go: its own mass and gravity again.
  void release(int handle);
  DisplayObject* tag(int handle) const;
  void setType(int handle, BodyType t);

  struct Motion {
    float x = 0, y = 0;    // points
    float rotation = 0;    // degrees
    float vx = 0, vy = 0;  // points per second
    float spin = 0;        // degrees per second
  };
  Motion motion(int handle) const;
  void setVelocity(int handle, float vx, float vy);
  void setSpin(int handle, float degPerSec);
  // Applied at the centre during the next step, in the units Body takes.
  void applyForce(int handle, float fx, float fy);

  // Contacts of watched bodies are reported after each step.
  void watch(int handle);
  struct Touch {
    ContactPhase phase;
    int self, other;
    float x = 0, y = 0;  // where they touch (world points), began only
  };
  // The watched bodies' contacts that began or ended in the last step, in
  // the order Box2D met them.
  const std::vector<Touch>& touches() const;

  // One step of dt seconds, with the live world's iterations.
  void step(float dt);
  // Pairs of copies whose boxes overlap now (touching or not): what a step
  // collides, so a measure of what the next one costs.
  int contactCount() const;
  // Finds the contacts the copies touch as they stand, without moving
  // anything: they are reported as begun, and the next step goes on from them.
  void findContacts();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
