// The world: stepping, deferred changes while Box2D is locked, contact
// queues and the body-to-display sync.
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/physics/PhysicsImpl.h"

namespace engine::physics {

namespace {
std::vector<World*> g_worlds;
// Counted over all worlds: addBody raises it, releaseBody lowers it when the serial was still
// registered, and ~World takes off the bodies it still held. A body therefore leaves the count
// once, whichever way it goes.
long g_liveBodies = 0;
bool g_debugDraw = false;
int g_worldsMade = 0;

// FNV-1a over the bits of each body after each step.
uint64_t g_digest = 14695981039346656037ull;
FILE* g_trace = nullptr;
int64_t g_traceFrom = -1, g_traceTo = -1;

// Copies the raw bits, so the digest and the trace tell apart two floats that would print alike; 0
// and -0 differ too.
uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
// Feeds the word lowest byte first by shifting, so the digest does not depend on the machine's
// byte order: 0x01020304 goes in as 04, 03, 02, 01.
void fold(uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    g_digest ^= (v >> (8 * i)) & 0xffu;
    g_digest *= 1099511628211ull;
  }
}

uint64_t g_sandboxDigest = 14695981039346656037ull;
int64_t g_sandboxSteps = 0;
// Set by digestStep for the sandbox steps that run before the world's next step.
bool g_dumpSandbox = false;

// The digest is shared by all worlds and depends on the order in which they step and on Box2D's
// body list order. The step number is the world's own and starts at 1.
void digestStep(World::Impl& im) {
  ++im.steps;
  const bool dump = g_trace && im.steps >= g_traceFrom && im.steps <= g_traceTo;
  // Looks one step ahead, since sandbox rides come before the step they lead to. With a range of
  // 10 to 12, it turns on after step 9 (9 + 1 >= 10) and off after step 12 (12 < 12 fails).
  g_dumpSandbox = g_trace && im.steps + 1 >= g_traceFrom && im.steps < g_traceTo;
  uint32_t n = 0;
  for (const b2Body* b = im.world.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() == b2_staticBody) continue;  // they never move by themselves
    const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
    const uint32_t w[6] = {bits(p.x), bits(p.y), bits(b->GetAngle()),
                           bits(v.x), bits(v.y), bits(b->GetAngularVelocity())};
    for (uint32_t x : w) fold(x);
    ++n;
    if (dump) {
      const Body* body = bodyOf(b);
      std::fprintf(g_trace, "  body %" PRIu64 " %08x %08x %08x %08x %08x %08x  %.6g %.6g\n", body ? body->serial() : 0,
                   w[0], w[1], w[2], w[3], w[4], w[5], static_cast<double>(toPoints(p.x)),
                   static_cast<double>(toPoints(p.y)));
    }
  }
  // The count closes the step, so even a step without moving bodies changes the digest.
  fold(n);
  if (g_trace)
    std::fprintf(g_trace,
                 "world %d step %" PRId64 " bodies %u digest %016" PRIx64 " sandbox %" PRId64 " %016" PRIx64 "\n",
                 im.id, im.steps, n, g_digest, g_sandboxSteps, g_sandboxDigest);
}

constexpr float MIN_HALF_EXTENT = 0.25f;  // points; Box2D rejects shapes without area

// Throws on a polygon Box2D could not take. Circles and boxes pass, because makeFixture raises
// their sizes to a minimum instead.
void checkShape(const ShapeDef& s) {
  if (s.kind != ShapeDef::Kind::Polygon) return;
  const auto& v = s.vertices;
  if (v.size() < 3 || v.size() > static_cast<size_t>(b2_maxPolygonVertices))
    throw std::invalid_argument("physics polygon needs 3 to 8 vertices, got " + std::to_string(v.size()));
  // Twice the signed area, by the shoelace sum. The corners (0,0), (10,0), (0,10) give 0 + 100 + 0
  // = 100, an area of 50. Either winding is accepted, and anything under half a square point is
  // refused.
  float area2 = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const Vec2& p = v[i];
    const Vec2& q = v[(i + 1) % v.size()];
    area2 += p.x * q.y - q.x * p.y;
  }
  if (std::fabs(area2) < 1.0f) throw std::invalid_argument("physics polygon has no area");
}

// Sizes and offsets arrive in points and angles in degrees; Box2D wants metres and radians.
// CreateFixture clones the shape, so the local shape objects may go out of scope afterwards.
void makeFixture(b2Body* body, const ShapeDef& s) {
  b2FixtureDef fd;
  fd.density = s.density;
  fd.friction = s.friction;
  fd.restitution = s.bounce;
  fd.isSensor = s.sensor;
  fd.filter.categoryBits = s.filter.category;
  fd.filter.maskBits = s.filter.mask;
  switch (s.kind) {
    case ShapeDef::Kind::Circle: {
      b2CircleShape c;
      // A radius of 0 becomes 0.25 points rather than a circle without area.
      c.m_radius = toMetres(std::max(s.radius, MIN_HALF_EXTENT));
      c.m_p = toB2(s.offsetX, s.offsetY);
      fd.shape = &c;
      body->CreateFixture(&fd);
      return;
    }
    case ShapeDef::Kind::Box: {
      b2PolygonShape p;
      p.SetAsBox(toMetres(std::max(std::fabs(s.halfWidth), MIN_HALF_EXTENT)),
                 toMetres(std::max(std::fabs(s.halfHeight), MIN_HALF_EXTENT)), toB2(s.offsetX, s.offsetY),
                 s.angle / DEG_PER_RAD);
      fd.shape = &p;
      body->CreateFixture(&fd);
      return;
    }
    case ShapeDef::Kind::Polygon: {
      // The array is of fixed size: addBody runs checkShape on the definition's shapes first,
      // which keeps the count within it.
      b2Vec2 pts[b2_maxPolygonVertices];
      int n = static_cast<int>(s.vertices.size());
      for (int i = 0; i < n; ++i)
        pts[i] = toB2(s.vertices[static_cast<size_t>(i)].x, s.vertices[static_cast<size_t>(i)].y);
      b2PolygonShape p;
      p.Set(pts, n);
      fd.shape = &p;
      body->CreateFixture(&fd);
      return;
    }
  }
}
}  // namespace

// The autopilot's look-ahead rides decide its taps: their steps are traced
// apart (they are not part of the race's own digest).
void digestSandboxStep(b2World& w) {
  ++g_sandboxSteps;
  if (!g_trace) return;  // only a trace prints it, and a trace is open from the first step
  // fold writes to g_digest alone, so the two digests trade places for the length of this
  // function. The swap at the end must be reached, or sandbox steps would leak into the race's
  // digest.
  std::swap(g_digest, g_sandboxDigest);
  uint32_t n = 0;
  for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() == b2_staticBody) continue;
    const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
    const uint32_t x[6] = {bits(p.x), bits(p.y), bits(b->GetAngle()),
                           bits(v.x), bits(v.y), bits(b->GetAngularVelocity())};
    for (uint32_t u : x) fold(u);
    ++n;
    if (g_dumpSandbox)
      std::fprintf(g_trace, "  sandbox %" PRId64 " %08x %08x %08x %08x %08x %08x\n", g_sandboxSteps, x[0], x[1], x[2],
                   x[3], x[4], x[5]);
  }
  fold(n);
  std::swap(g_digest, g_sandboxDigest);
}

// ---- Impl ----

World::Impl::Impl(World* w) : owner(w), world(b2Vec2(0, 9.8f)) {
  world.SetContactListener(this);
  world.SetDestructionListener(this);
}

World::Impl::~Impl() {
  // This object is the listener, so the world lets go of it before the members are torn down.
  world.SetContactListener(nullptr);
  world.SetDestructionListener(nullptr);
}

// Box2D allows no creating or destroying while it steps. A deferred fn runs in flushDeferred after
// the step, so it must not rely on anything that may be gone by then.
void World::Impl::runOrDefer(std::function<void()> fn) {
  if (locked())
    deferred.push_back(std::move(fn));
  else
    fn();
}

// Runs fn at once when the Box2D body exists and the change is allowed now. Otherwise it waits,
// also for a plain change to a body whose creation is still pending: that creation was queued
// earlier, so it runs first. The body is looked up again by serial, as it may have been removed
// meanwhile.
void World::Impl::withBody(Body& body, bool structural, std::function<void(b2Body*)> fn) {
  if (body.raw() && !(structural && locked())) {
    fn(rawBody(body));
    return;
  }
  uint64_t serial = body.serial();
  deferred.push_back([this, serial, fn = std::move(fn)] {
    Body* b = find(serial);
    if (b && b->raw()) fn(rawBody(*b));
  });
}

// Reads the display object's position and rotation at the moment of creation. For a body added
// during a step that is the flush after it, not the call to addBody.
void World::Impl::createRaw(Body& body, const BodyDef& def) {
  DisplayObject& o = *body.owner();
  std::vector<ShapeDef> fitted;
  const std::vector<ShapeDef>* shapes = &def.shapes;
  if (shapes->empty()) {
    fitted.push_back(ShapeDef::fitted(o));
    shapes = &fitted;
  }
  b2BodyDef bd;
  bd.type = toB2Type(def.type);
  bd.position = local(o.x(), o.y());
  bd.angle = o.rotation() / DEG_PER_RAD;
  bd.bullet = def.bullet;
  bd.fixedRotation = def.fixedRotation;
  bd.gravityScale = def.gravityScale;
  bd.linearDamping = def.linearDamping;
  bd.angularDamping = def.angularDamping;
  bd.allowSleep = def.sleepingAllowed;
  // The way back from Box2D to the Body. releaseBody clears it, and the contact callbacks and
  // queries then pass over the body.
  bd.userData.pointer = reinterpret_cast<uintptr_t>(&body);
  b2Body* b = world.CreateBody(&bd);
  for (const ShapeDef& s : *shapes) makeFixture(b, s);
  body.setRaw(b);
}

void World::Impl::releaseBody(Body& body) {
  if (bodies.erase(body.serial())) --g_liveBodies;
  // Fetched before detach, which makes the Body inert.
  b2Body* b = rawBody(body);
  body.detach();
  if (!b) return;  // never made: its pending creation finds no serial
  // No more events for it; while locked it stays in the step until the end.
  b->GetUserData().pointer = 0;
  if (locked())
    deferred.push_back([this, b] { world.DestroyBody(b); });
  else
    world.DestroyBody(b);
}

// Drops a joint that Box2D is destroying together with one of its bodies. It is detached before
// the erase, which may release the last reference.
void World::Impl::forgetJoint(b2Joint* j) {
  auto it = std::find_if(joints.begin(), joints.end(), [j](const JointPtr& p) { return p->raw() == j; });
  if (it == joints.end()) return;
  (*it)->detach();
  joints.erase(it);
}

void World::Impl::destroyJoint(Joint& joint) {
  auto it = std::find_if(joints.begin(), joints.end(), [&joint](const JointPtr& p) { return p.get() == &joint; });
  if (it == joints.end()) return;
  // The copy keeps the joint alive until the operation runs, even if it has to wait for the end of
  // the step.
  JointPtr jp = *it;
  runOrDefer([this, jp] {
    if (!jp->world()) return;  // gone with a body meanwhile
    if (auto* raw = static_cast<b2Joint*>(jp->raw())) {
      world.DestroyJoint(raw);  // no goodbye for an explicit destroy
    }
    // Looked up again, because the list may have changed since the call and the first iterator
    // with it.
    auto i = std::find(joints.begin(), joints.end(), jp);
    if (i != joints.end()) joints.erase(i);
    jp->detach();
  });
}

// Box2D calls this for the joints still attached to a body being destroyed, but not after an
// explicit DestroyJoint.
void World::Impl::SayGoodbye(b2Joint* joint) {
  forgetJoint(joint);
}

void World::Impl::flushDeferred() {
  // Operations may queue more: one that touches a body whose creation comes later in the same
  // batch is deferred again. Swapping the list out keeps the running loop valid, and the outer
  // loop goes on until nothing is left.
  while (!deferred.empty()) {
    std::vector<std::function<void()>> ops;
    ops.swap(deferred);
    for (auto& op : ops) op();
  }
}

// Copies position and angle to the display objects of moving bodies. The mean x for keepNearOrigin
// is taken in Box2D metres over the dynamic bodies alone.
void World::Impl::syncBodies() {
  double sumX = 0;
  int moving = 0;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() == b2_staticBody) continue;
    Body* body = bodyOf(b);
    if (!body) continue;
    const b2Vec2& p = b->GetPosition();
    const Vec2 g = game(p);
    body->owner()->syncFromBody(g.x, g.y, b->GetAngle() * DEG_PER_RAD);
    if (b->GetType() == b2_dynamicBody) {
      sumX += p.x;
      ++moving;
    }
  }
  keepNearOrigin(sumX, moving);
}

void World::Impl::keepNearOrigin(double sumX, int count) {
  if (count == 0) return;
  // Whole steps of a power of two: a body between one and two steps out
  // moves back without a rounding, and below the first step nothing moves.
  const double steps = std::trunc(sumX / count / SHIFT_METRES);
  // Truncation works the same on both sides: a mean 2.5 steps out moves the world by 2 and leaves
  // 0.5, while -0.4 gives 0 and moves nothing.
  if (steps == 0 || world.IsLocked()) return;
  const float by = static_cast<float>(steps) * SHIFT_METRES;
  world.ShiftOrigin(b2Vec2(by, 0));
  // Must change together with the shift, as it records how far the Box2D world has been moved from
  // the game's coordinates.
  originX += by;
}

namespace {
// Gives null for an object that no shared pointer owns.
DisplayPtr keepAlive(DisplayObject* o) {
  return o->weak_from_this().lock();
}

template <class Fn>
void callListener(const Fn& listener, const auto& event) {
  if (!listener) return;
  Fn copy = listener;  // the listener may replace itself while it runs
  copy(event);
}
}  // namespace

// Tells both sides of each queued contact, a first and then b. Listeners may remove bodies, change
// the world or destroy it, so bodies are looked up by serial for each side and the queue is
// swapped out first.
void World::Impl::dispatchQueued() {
  if (queue.empty()) return;
  std::vector<Queued> list;
  list.swap(queue);
  // Held locally, so the flag can still be read after the world is gone.
  std::shared_ptr<bool> token = alive;
  for (const Queued& q : list) {
    for (int side = 0; side < 2; ++side) {
      Body* self = find(side == 0 ? q.a : q.b);
      Body* other = find(side == 0 ? q.b : q.a);
      if (!self || !other) break;  // one of them was removed meanwhile
      DisplayObject* so = self->owner();
      DisplayObject* oo = other->owner();
      // Both owners are held through the callback, since a listener may drop the last other
      // reference to either.
      DisplayPtr selfPtr = keepAlive(so);
      DisplayPtr otherPtr = keepAlive(oo);
      if (q.kind == Queued::Kind::Post) {
        PostCollisionEvent e{so, oo, otherPtr, q.force, q.friction};
        callListener(self->onPostCollision, e);
      } else {
        CollisionEvent e;
        e.phase = q.kind == Queued::Kind::Began ? ContactPhase::Began : ContactPhase::Ended;
        e.self = so;
        e.other = oo;
        e.otherPtr = otherPtr;
        e.x = q.x;
        e.y = q.y;
        callListener(self->onCollision, e);
      }
      if (!*token) return;  // a listener destroyed the world
    }
  }
  list.clear();
  // Events that arrived during the callbacks stay in the queue for the next dispatch, and the old
  // buffer is then let go.
  if (queue.empty()) queue.swap(list);  // keep the capacity for the next step
}

// Runs inside the step, so it records serials and a point and leaves the listeners to
// dispatchQueued.
void World::Impl::BeginContact(b2Contact* c) {
  b2Body* ba = c->GetFixtureA()->GetBody();
  b2Body* bb = c->GetFixtureB()->GetBody();
  Body* a = bodyOf(ba);
  Body* b = bodyOf(bb);
  if (!a || !b) return;
  Queued q{Queued::Kind::Began, a->serial(), b->serial()};
  b2WorldManifold wm;
  c->GetWorldManifold(&wm);
  int n = c->GetManifold()->pointCount;
  b2Vec2 p;
  if (n > 0) {
    p = wm.points[0];
    // Two contact points are averaged: x at 1 and 3 reports 2. Sensors have no points, so the
    // middle between the two body positions stands in.
    if (n > 1) p = 0.5f * (wm.points[0] + wm.points[1]);
  } else {
    p = 0.5f * (ba->GetPosition() + bb->GetPosition());
  }
  // Converted now, because keepNearOrigin may move the Box2D origin before the event is handed
  // out.
  const Vec2 g = game(p);
  q.x = g.x;
  q.y = g.y;
  queue.push_back(q);
}

void World::Impl::EndContact(b2Contact* c) {
  Body* a = bodyOf(c->GetFixtureA()->GetBody());
  Body* b = bodyOf(c->GetFixtureB()->GetBody());
  if (!a || !b) return;
  queue.push_back(Queued{Queued::Kind::Ended, a->serial(), b->serial()});
}

// Unlike the other contact events this one calls the listeners during the step, since disabling
// the contact has to happen before it is solved. World changes a listener asks for here are
// therefore deferred.
void World::Impl::PreSolve(b2Contact* c, const b2Manifold*) {
  Body* a = bodyOf(c->GetFixtureA()->GetBody());
  Body* b = bodyOf(c->GetFixtureB()->GetBody());
  if (!a || !b) {
    c->SetEnabled(false);  // a body removed during this step
    return;
  }
  if (!a->onPreCollision && !b->onPreCollision) return;
  b2WorldManifold wm;
  c->GetWorldManifold(&wm);
  // Lives on the stack and the event points to it, so a listener must not keep it past the call.
  PreContact pc(c);
  uint64_t sa = a->serial(), sb = b->serial();
  for (int side = 0; side < 2; ++side) {
    Body* self = find(side == 0 ? sa : sb);
    Body* other = find(side == 0 ? sb : sa);
    if (!self || !other) return;
    if (!self->onPreCollision) continue;
    // Box2D's normal points from A to B. Flipping it for the second side makes it point from self
    // to other for both.
    float sign = side == 0 ? 1.0f : -1.0f;
    PreCollisionEvent e{self->owner(), other->owner(),     keepAlive(other->owner()),
                        &pc,           sign * wm.normal.x, sign * wm.normal.y};
    DisplayPtr selfPtr = keepAlive(self->owner());
    callListener(self->onPreCollision, e);
  }
}

void World::Impl::PostSolve(b2Contact* c, const b2ContactImpulse* impulse) {
  Body* a = bodyOf(c->GetFixtureA()->GetBody());
  Body* b = bodyOf(c->GetFixtureB()->GetBody());
  if (!a || !b) return;
  if (!a->onPostCollision && !b->onPostCollision) return;
  Queued q{Queued::Kind::Post, a->serial(), b->serial()};
  // Sums over the contact points: normal impulses 3 and 2 with tangents -1 and 0.5 give a force of
  // 5 and a friction of 1.5. These are impulses, not forces per second.
  for (int i = 0; i < impulse->count; ++i) {
    q.force += impulse->normalImpulses[i];
    q.friction += std::fabs(impulse->tangentImpulses[i]);
  }
  queue.push_back(q);
}

void PreContact::disable() {
  // Box2D enables the contact again on its next update, so a listener has to disable it each step
  // for as long as the bodies should pass through.
  if (contact_) static_cast<b2Contact*>(contact_)->SetEnabled(false);
}

// ---- World ----

World::World() : impl_(std::make_unique<Impl>(this)) {
  impl_->id = ++g_worldsMade;
  g_worlds.push_back(this);
}

World::~World() {
  // Display objects may outlive the world: their bodies become inert.
  for (auto& [serial, body] : impl_->bodies) body->detach();
  g_liveBodies -= static_cast<long>(impl_->bodies.size());
  impl_->bodies.clear();
  for (auto& j : impl_->joints) j->detach();
  impl_->joints.clear();
  // Pending operations hold pointers into this world and are dropped without running.
  impl_->deferred.clear();
  *impl_->alive = false;
  g_worlds.erase(std::remove(g_worlds.begin(), g_worlds.end(), this), g_worlds.end());
}

void World::setGravity(float gx, float gy) {
  impl_->world.SetGravity(b2Vec2(gx, gy));
}
Vec2 World::gravity() const {
  b2Vec2 g = impl_->world.GetGravity();
  return {g.x, g.y};
}
void World::start() {
  running_ = true;
}
void World::pause() {
  running_ = false;
}
bool World::isLocked() const {
  return impl_->locked();
}

Body* World::addBody(DisplayObject& obj, const BodyDef& def) {
  // Checked before anything is registered, so a throw leaves the object with its old body.
  for (const ShapeDef& s : def.shapes) checkShape(s);
  Impl& im = *impl_;
  uint64_t serial = im.nextSerial++;
  auto body = std::make_unique<Body>(this, &obj, serial);
  Body* raw = body.get();
  im.bodies.emplace(serial, raw);
  ++g_liveBodies;
  obj.attachBody(std::move(body));  // an old body goes through ~Body
  if (im.locked()) {
    // Captures the serial and a copy of the definition: by the time this runs the body may be gone
    // and the caller's definition out of scope.
    im.deferred.push_back([&im, serial, def] {
      if (Body* b = im.find(serial)) im.createRaw(*b, def);
    });
  } else {
    im.createRaw(*raw, def);
  }
  return raw;
}

// Swaps the body but keeps its listeners and, unless the new one is static, its velocities. They
// are read before addBody, which ends the old body. Joints on the old body are not carried over.
Body* World::replaceBody(DisplayObject& obj, const BodyDef& def) {
  Body* old = obj.body();
  if (!old || old->world() != this) return addBody(obj, def);
  auto onCollision = old->onCollision;
  auto onPre = old->onPreCollision;
  auto onPost = old->onPostCollision;
  Vec2 v = old->linearVelocity();
  float w = old->angularVelocity();
  Body* b = addBody(obj, def);
  b->onCollision = std::move(onCollision);
  b->onPreCollision = std::move(onPre);
  b->onPostCollision = std::move(onPost);
  if (def.type != BodyType::Static) {
    b->setLinearVelocity(v.x, v.y);
    b->setAngularVelocity(w);
  }
  return b;
}

void World::removeBody(DisplayObject& obj) {
  if (obj.body() && obj.body()->world() == this) obj.destroyBody();
}

// Returns a joint in every case. Without two different bodies of this world it has no world and
// stays inert, so callers get no null.
JointPtr World::newPivotJoint(DisplayObject& a, DisplayObject& b, float anchorX, float anchorY) {
  Impl& im = *impl_;
  Body* ba = a.body();
  Body* bb = b.body();
  if (!ba || !bb || ba->world() != this || bb->world() != this || ba == bb) {
    auto j = std::make_shared<Joint>(nullptr);  // never valid
    return j;
  }
  auto j = std::make_shared<Joint>(this);
  im.joints.push_back(j);
  uint64_t sa = ba->serial(), sb = bb->serial();
  std::weak_ptr<Joint> wj = j;
  im.runOrDefer([&im, wj, sa, sb, anchorX, anchorY] {
    JointPtr jp = wj.lock();
    // The joint may have been removed while its creation waited; the removal queued behind this
    // one then takes it off the list.
    if (!jp || !jp->world() || jp->removeRequested()) return;
    Body* A = im.find(sa);
    Body* B = im.find(sb);
    // A body that went meanwhile leaves nothing to join, so the handle is dropped from the list
    // and made inert.
    if (!A || !B || !A->raw() || !B->raw()) {
      auto i = std::find(im.joints.begin(), im.joints.end(), jp);
      if (i != im.joints.end()) im.joints.erase(i);
      jp->detach();
      return;
    }
    b2RevoluteJointDef d;
    d.Initialize(rawBody(*A), rawBody(*B), im.local(anchorX, anchorY));
    d.userData.pointer = reinterpret_cast<uintptr_t>(jp.get());
    jp->setRaw(im.world.CreateJoint(&d));
  });
  return j;
}

void World::step(float dt) {
  // Written this way round, the test also turns away a dt that is not a number.
  if (!running_ || !(dt > 0)) return;
  Impl& im = *impl_;
  im.world.Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
  // The order matters. The digest takes the bodies as the solver left them, before deferred
  // changes; the sync follows the flush so that new bodies are included; listeners come last and
  // see display objects already moved. Nothing may touch im after dispatchQueued, as a listener
  // may have destroyed the world.
  digestStep(im);
  im.flushDeferred();
  im.syncBodies();
  im.dispatchQueued();
}

// Calls fn with the circle's index and each body it touches, circle by circle. A body appears once
// per circle however many fixtures it has, but may come up again for another circle. Raw fixture
// pointers are kept between calls, so fn must not remove bodies.
void World::queryCircles(const Vec2* centres, size_t n, float r, Filter f,
                         const std::function<void(size_t, Body&)>& fn) {
  if (n == 0) return;
  b2CircleShape circle;
  circle.m_radius = toMetres(std::max(r, MIN_HALF_EXTENT));
  // One walk of the tree for all of them: the fixtures near any circle, in
  // the tree's order, then each circle tested against those alone.
  b2AABB all;
  for (size_t i = 0; i < n; ++i) {
    b2Transform xf;
    xf.Set(impl_->local(centres[i].x, centres[i].y), 0);
    b2AABB box;
    circle.ComputeAABB(&box, xf, 0);
    if (i == 0)
      all = box;
    else
      all.Combine(box);
  }
  struct Gather : b2QueryCallback {
    Filter filter;
    std::vector<b2Fixture*> near;
    bool ReportFixture(b2Fixture* fx) override {
      const b2Filter& other = fx->GetFilterData();
      // As for contacts between two shapes, each side's mask has to accept the other's category.
      if ((filter.mask & other.categoryBits) == 0 || (filter.category & other.maskBits) == 0) return true;
      if (fx->GetBody()->GetUserData().pointer) near.push_back(fx);
      return true;
    }
  } gather;
  gather.filter = f;
  impl_->world.QueryAABB(&gather, all);
  if (gather.near.empty()) return;
  std::vector<b2Body*> hits;
  for (size_t i = 0; i < n; ++i) {
    b2Transform xf;
    xf.Set(impl_->local(centres[i].x, centres[i].y), 0);
    hits.clear();
    for (b2Fixture* fx : gather.near) {
      b2Body* b = fx->GetBody();
      if (std::find(hits.begin(), hits.end(), b) != hits.end()) continue;
      // Touching as a contact counts it: a manifold with points.
      b2Manifold m;
      const b2Transform& bxf = b->GetTransform();
      const b2Shape* s = fx->GetShape();
      switch (s->GetType()) {
        case b2Shape::e_circle:
          b2CollideCircles(&m, static_cast<const b2CircleShape*>(s), bxf, &circle, xf);
          break;
        case b2Shape::e_polygon:
          b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(s), bxf, &circle, xf);
          break;
        case b2Shape::e_edge:
          b2CollideEdgeAndCircle(&m, static_cast<const b2EdgeShape*>(s), bxf, &circle, xf);
          break;
        default:
          m.pointCount = b2TestOverlap(s, 0, &circle, 0, bxf, xf) ? 1 : 0;
          break;
      }
      if (m.pointCount > 0) hits.push_back(b);
    }
    for (b2Body* b : hits)
      if (Body* body = bodyOf(b)) fn(i, *body);
  }
}

void World::queryCircle(float x, float y, float r, Filter f, const std::function<void(Body&)>& fn) {
  const Vec2 c{x, y};
  queryCircles(&c, 1, r, f, [&fn](size_t, Body& b) { fn(b); });
}

void World::queryBox(float xMin, float yMin, float xMax, float yMax, const std::function<void(Body&)>& fn) {
  // as_const selects the const overload; called on a plain this, the lambda would lead back into
  // this function without end.
  std::as_const(*this).queryBox(xMin, yMin, xMax, yMax, [&](const Body& b) { fn(const_cast<Body&>(b)); });
}

// Asks the tree about bounding boxes and tests no shapes, so a body just outside the box can be
// reported. There is no filter, and each body comes once. The minima must not exceed the maxima.
void World::queryBox(float xMin, float yMin, float xMax, float yMax, const std::function<void(const Body&)>& fn) const {
  struct Gather : b2QueryCallback {
    std::vector<b2Body*> found;
    bool ReportFixture(b2Fixture* fx) override {
      b2Body* b = fx->GetBody();
      if (b->GetUserData().pointer && std::find(found.begin(), found.end(), b) == found.end()) found.push_back(b);
      return true;
    }
  } gather;
  b2AABB box;
  box.lowerBound = impl_->local(xMin, yMin);
  box.upperBound = impl_->local(xMax, yMax);
  impl_->world.QueryAABB(&gather, box);
  for (b2Body* b : gather.found)
    if (const Body* body = bodyOf(b)) fn(*body);
}

size_t World::bodyCount() const {
  return impl_->bodies.size();
}
size_t World::jointCount() const {
  return impl_->joints.size();
}

void Joint::removeSelf() {
  if (!world_) return;
  // Set before the request, so that a creation still waiting in the queue skips this joint. The
  // handle may lose its last owner in destroyJoint, so no member is used after it.
  removeRequested_ = true;
  world_->impl().destroyJoint(*this);
}

// The live list, not a copy: making or destroying a world while walking it invalidates the
// iteration.
const std::vector<World*>& worlds() {
  return g_worlds;
}
long liveBodies() {
  return g_liveBodies;
}
uint64_t stepDigest() {
  return g_digest;
}
// Closes any open trace first; an empty path just turns tracing off. The range is inclusive and
// picks the steps whose bodies are written out, while the digest line is written for each step.
void traceSteps(const std::string& path, int64_t bodiesFrom, int64_t bodiesTo) {
  if (g_trace) std::fclose(g_trace);
  g_trace = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
  if (!path.empty() && !g_trace) std::fprintf(stderr, "pedalrush: cannot write %s\n", path.c_str());
  g_traceFrom = bodiesFrom;
  g_traceTo = bodiesTo;
}
void setDebugDraw(bool on) {
  g_debugDraw = on;
}
bool debugDraw() {
  return g_debugDraw;
}

}  // namespace engine::physics

// Box2D times every step, island solve and time-of-impact pass with
// gettimeofday for a profile nobody here reads: a quarter of a headless
// race's CPU. Defined here, in the program, these no-ops win over the
// library's own (at load time natively, at link time in the browser), as the
// maths functions in Maths.cpp do. They feed nothing back into the step, so
// a race plays the same.
b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
  return 0.0f;
}
